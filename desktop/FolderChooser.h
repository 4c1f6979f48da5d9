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
        cancelled
    };

    static FolderChoice chosen (std::string pathBytes) { return { Outcome::chosen, std::move (pathBytes) }; }
    static FolderChoice chosen (const juce::File& folder) { return chosen (folder.getFullPathName().toStdString()); }
    static FolderChoice cancelled() { return { Outcome::cancelled, {} }; }

    Outcome outcome = Outcome::cancelled;

    /** The chosen folder's path, byte for byte as the chooser named it; it need not be valid
        UTF-8, so it is left to the caller to check before it becomes a juce::String.
    */
    std::string path;
};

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
