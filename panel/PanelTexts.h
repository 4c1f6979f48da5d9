// The panel's texts: its controls' words and tooltips, its painted lines and its messages.
#pragma once

#include "FolderChooser.h"

#include <juce_core/juce_core.h>

/** What the folder label shows while no folder has been chosen. */
extern const juce::String noFolderDefinedText;

/** The warning for a chosen folder whose path is not valid UTF-8. */
juce::String pathNotUtf8Message (const juce::String& readablePath);

/** The warning for a chooser's answer that cannot be a folder's path. */
juce::String unusableAnswerMessage (FolderChoice::Problem problem, const juce::String& readableAnswer);

/** The texts as the program writes them, all in PanelTexts.cpp. The panel passes its
    controls' words and the painted heading and notice through TRANS, its messages as they are.
*/
namespace PanelTexts
{
    /** A text button's words and its tooltip, which is also its description. */
    struct ButtonWords
    {
        const char* text;
        const char* tooltip;
    };

    extern const ButtonWords browse;
    extern const ButtonWords create;
    extern const ButtonWords help;
    extern const ButtonWords licence;

    /** The first-note selector's name, which its caption shows too, and its tooltip. */
    extern const char* const startKeyName;
    extern const char* const startKeyTooltip;

    extern const char* const downloadLink;

    /** What the home-page link's name adds to the promotional line it lies over. */
    extern const char* const homePageName;

    extern const char* const heading;

    /** The program's copyright notice, as the build states it for the packages too. */
    extern const char* const copyrightNotice;

    /** The line under the copyright notice, about the maker's plug-in host. */
    juce::String promotionalLine();

    extern const char* const noFolderChosenMessage;
    extern const char* const helpMessage;
} // namespace PanelTexts
