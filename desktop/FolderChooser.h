#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>
#include <vector>

/** What one run of the folder chooser gave. */
struct FolderChoice
{
    enum class Outcome
    {
        chosen,
        cancelled,
        unusable
    };

    /** Why an answer cannot be a folder's path. */
    enum class Problem
    {
        none,
        emptyPath,
        noPathGiven, // "(null)": what zenity prints for a name it cannot convert
        nulByte,
        notAbsolute
    };

    static FolderChoice chosen (std::string pathBytes) { return { Outcome::chosen, std::move (pathBytes), Problem::none }; }
    static FolderChoice chosen (const juce::File& folder) { return chosen (folder.getFullPathName().toStdString()); }
    static FolderChoice cancelled() { return { Outcome::cancelled, {}, Problem::none }; }
    static FolderChoice unusable (Problem problem, std::string answer) { return { Outcome::unusable, std::move (answer), problem }; }

    Outcome outcome = Outcome::cancelled;

    /** The chosen folder's path (or the unusable answer), byte for byte as the chooser gave
        it; it need not be valid UTF-8, so it is left to the caller to check before it becomes
        a juce::String.
    */
    std::string path;

    Problem problem = Problem::none;
};

#if JUCE_LINUX || JUCE_BSD
/** Reads what a chooser program (zenity or kdialog) answered: exit status 0 with a path on
    its output, or 1 for a dialog that was cancelled.

    Only the one line feed the program ends its answer with is removed; blanks and every
    other character belong to the path. An answer that cannot be a folder's path is
    returned as unusable, with the reason. A program that ended otherwise, or that exited
    with 1 after its toolkit said it could not start (no display, no Qt platform plugin),
    failed: nothing is returned, and another chooser should be offered. Whatever else the
    program wrote on its error output (GTK's warnings, KDE's log lines) is left aside.
*/
std::optional<FolderChoice> readChooserAnswer (int exitStatus, std::string output, const std::string& errorOutput);

/** The locale settings a chooser program runs with, so that it answers in UTF-8: none
    when the user's own locale already is UTF-8, else LC_CTYPE=C.UTF-8 with LC_ALL removed.
*/
struct ChooserLocale
{
    std::vector<std::string> added, removed;
};

ChooserLocale chooserLocaleFor (const char* lcAll, const char* lcCtype, const char* lang);
#endif

/** The desktop's folder chooser, titled "Open Folder", modal over the program's windows
    while they go on repainting, and kept over the program's window by the desktop.

    On Linux zenity (or kdialog when zenity is missing) is run directly and its answer taken
    byte for byte. zenity opens in the parent of `lastFolder` with that folder selected,
    kdialog in `lastFolder` itself; either opens in the home folder when there is none. When neither program is there, or the one found
    fails, JUCE's own folder dialog is shown instead, so there is always a chooser.
*/
FolderChoice chooseFolderOnDesktop (const juce::File& lastFolder);
