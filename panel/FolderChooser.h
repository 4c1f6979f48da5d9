#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>

/** What one run of the folder chooser gave. */
struct FolderChoice
{
    enum class Outcome
    {
        chosen,
        cancelled,
        pathNotUtf8
    };

    static FolderChoice chosen (const juce::File& folder) { return { Outcome::chosen, folder, {} }; }
    static FolderChoice cancelled() { return { Outcome::cancelled, {}, {} }; }
    static FolderChoice pathNotUtf8 (const juce::String& readablePath) { return { Outcome::pathNotUtf8, {}, readablePath }; }

    Outcome outcome = Outcome::cancelled;

    /** The chosen folder, exactly as the chooser named it. */
    juce::File folder;

    /** A path that could not be used, as a message can show it. */
    juce::String readablePath;
};

/** The warning for a chosen folder whose path is not valid UTF-8. */
juce::String pathNotUtf8Message (const juce::String& readablePath);

/** Reads what a chooser program (zenity or kdialog) answered: exit status 0 with a path on
    its output, or 1 for a cancelled dialog.

    Only the one line feed the program ends its answer with is removed; blanks and every
    other character belong to the path. Any other ending, or an answer that is not an
    absolute path, means the program failed: nothing is returned, and another chooser
    should be offered.
*/
#if JUCE_LINUX || JUCE_BSD
std::optional<FolderChoice> readChooserAnswer (int exitStatus, std::string output);
#endif

/** The desktop's folder chooser, titled "Open Folder", opening at no particular folder,
    modal over the program's windows while they go on repainting.

    On Linux zenity (or kdialog when zenity is missing) is run directly and its answer taken
    byte for byte. When neither is there, or the one found fails, JUCE's own folder dialog
    is shown instead, so there is always a chooser.
*/
FolderChoice chooseFolderOnDesktop();
