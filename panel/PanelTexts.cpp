// The panel's texts, each written here once.
#include "PanelTexts.h"

// Holds the panel's words: constants for fixed texts, and functions for those put together when
// asked for. This one is a juce::String built during static initialisation, so no static object in
// another source file may rely on it while being set up; the plain character pointers further down
// are ready before any such code runs.
const juce::String noFolderDefinedText ("(No folder defined)");

// The path goes last, on its own after a blank line. It must already be in a form that can be
// shown, since the folder's real bytes are not valid UTF-8.
juce::String pathNotUtf8Message (const juce::String& readablePath)
{
    return "The chosen folder cannot be used, because its path is not valid UTF-8:\n\n" + readablePath;
}

juce::String unusableAnswerMessage (FolderChoice::Problem problem, const juce::String& readableAnswer)
{
    const juce::String start ("The chosen folder cannot be used, because ");

    // Three of the problems return a sentence of their own and leave the answer out. A break leads
    // to the return after the switch, the one message that quotes the answer.
    switch (problem)
    {
        case FolderChoice::Problem::emptyPath:
            return start + "the folder chooser gave an empty path.";
        case FolderChoice::Problem::noPathGiven:
            return start + "the folder chooser could not give its path, as happens when a folder's name is not valid UTF-8.";
        case FolderChoice::Problem::nulByte:
            return start + "the path the folder chooser gave holds a NUL byte.";
        case FolderChoice::Problem::notAbsolute:
        case FolderChoice::Problem::none:
            break;
    }

    return start + "the path the folder chooser gave is not absolute:\n\n" + readableAnswer;
}

namespace PanelTexts
{
    // In each pair the button's text comes first and its tooltip second. PanelControls passes both
    // through TRANS, which looks a translation up by the English words, so a changed wording here
    // no longer matches an existing translation entry.
    const ButtonWords browse { "Browse", "Browse for folder containing wave files" };
    const ButtonWords create { "Create", "Create Decent Sampler XML file" };
    const ButtonWords help { "Help", "How to use this app" };
    const ButtonWords licence { "License", "View the EULA" };

    const char* const startKeyName = "Note number for first sample";
    // The number fits the selector's scale of 0 to 127, on which 60 is middle C in MIDI numbering.
    const char* const startKeyTooltip = "Middle C is 60";
    const char* const downloadLink = "Download Decent Sampler";
    const char* const homePageName = "Kelvaro home page";

    const char* const heading = "Quillory";

    // The build's own notice, which the program's version record and packages carry as well.
    const char* const copyrightNotice = QUILLORY_COPYRIGHT_NOTICE;

    juce::String promotionalLine()
    {
        // The bytes C2 AE are the registered sign in UTF-8. A juce::String made straight from a
        // char pointer expects plain ASCII, so this part has to go through fromUTF8; the rest is
        // ASCII and can simply be appended.
        return juce::String::fromUTF8 ("Try Tessaly\xc2\xae") + " - " + "the plugin host built for your sounds";
    }

    const char* const noFolderChosenMessage = "Please browse to a folder containing audio files";

    // The adjacent literals join into one string, so a line breaks only where \n is written. The
    // three leading spaces set the second line of step 3 under its text.
    const char* const helpMessage =
        "1. Browse to a folder containing a collection of audio files (WAV or AIF).\n"
        "\n"
        "2. Choose the note number where the first sample should be assigned.\n"
        "\n"
        "3. Click the Create button to generate the DS preset used by Decent Sampler.\n"
        "   The preset will be saved to the same folder where the audio files are located.\n"
        "\n"
        "4. Open Decent Sampler in Tessaly or any other plugin host.\n"
        "\n"
        "5. Click FILE in Decent Sampler and select the created .dspreset\n"
        "\n"
        "6. Enjoy!\n"
        "\n"
        "\n"
        "Brought to you by the developers of Tessaly.\n"
        "\n"
        "\n"
        "Decent Sampler is a separate plugin developed by decent|SAMPLES";
} // namespace PanelTexts
