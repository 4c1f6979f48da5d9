#pragma once

#include "AudioFileFinder.h"

#include <juce_core/juce_core.h>

#include <functional>

/** The user-facing effects of a run, kept apart so that every outcome can be observed. */
struct PresetGeneratorEffects
{
    enum class Icon
    {
        info,
        warning
    };

    /** Shows a modal message and returns once the user has closed it. */
    std::function<void (Icon icon, const juce::String& title, const juce::String& message)> showMessage;

    /** Opens the folder in the desktop's file manager. */
    std::function<bool (const juce::File& folder)> openFolder;
};

/** The title of every message box the program shows: its name. */
inline constexpr const char* messageBoxTitle = "Quillory";
inline constexpr const char* noAudioFilesMessage = "No audio files (WAV or AIF) found in this folder.";

/** Which files were left out and why: at most ten of them by name, then how many more. */
juce::String leftOutFilesText (const juce::Array<LeftOutFile>& leftOut);

/** "Created preset with N samples.", followed by the files left out, if there were any. */
juce::String createdPresetMessage (int sampleCount, const juce::Array<LeftOutFile>& leftOut = {});

/** The warning when a folder's audio files were all left out. */
juce::String noNameableAudioFilesMessage (const juce::Array<LeftOutFile>& leftOut);

juce::String presetNotWrittenMessage (const juce::File& presetFile, const juce::Result& reason);

/** Writes the preset for a folder and reports the outcome: the number of samples (and any
    files left out) followed by the folder opening, or why nothing was written.
*/
void generatePreset (juce::File folder, int firstNote, juce::String templateText, const PresetGeneratorEffects& effects);
