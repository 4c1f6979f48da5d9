/*
 * Stands in for the user interface during a test: it hands the generator two callbacks that record
 * their calls and show nothing. Both add to one shared event list, which preserves the order
 * between messages and opened folders.
 */
#pragma once

#include "PresetGenerator.h"
#include "TempFolder.h"

namespace testfolders
{
    /** What a run of the generator showed and did, in order. */
    struct RecordingEffects
    {
        struct Message
        {
            PresetGeneratorEffects::Icon icon;
            juce::String title, text;
            bool presetExistedWhenShown;
        };

        explicit RecordingEffects (juce::File presetFileToWatch)
            : presetFile (std::move (presetFileToWatch))
        {
        }

        // The callbacks keep a pointer to this object, so it must stay alive and in place until
        // the generator has finished.
        PresetGeneratorEffects effects()
        {
            PresetGeneratorEffects e;

            e.showMessage = [this] (PresetGeneratorEffects::Icon icon, const juce::String& title, const juce::String& text)
            {
                // The disk is checked during the call, because a later check could not tell which
                // came first.
                messages.push_back ({ icon, title, text, presetFile.existsAsFile() });
                events.add ("message");
            };

            e.openFolder = [this] (const juce::File& folder)
            {
                openedFolders.add (folder.getFullPathName());
                events.add ("open");
                // Reports success to the generator although no folder is opened.
                return true;
            };

            return e;
        }

        juce::File presetFile;
        std::vector<Message> messages;
        juce::StringArray openedFolders, events;
    };
} // namespace testfolders
