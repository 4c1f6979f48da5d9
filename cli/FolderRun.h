#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** A folder to make a preset for. */
struct FolderTarget
{
    std::string shownName; // as the user named it: the argument, or library and subfolder
    std::string path; // the bytes of its path, relative to the working folder or absolute
    bool inLibrary = false; // found by --each-subfolder: without audio it is skipped, not failed
};

enum class FolderOutcome
{
    written, // the preset was written, or with --dry-run would be
    skipped,
    failed
};

/** What became of one folder, as lines of bytes: the first names the folder and gives the
    message, the others (the samples of a dry run, the files left out) are indented.
*/
struct FolderReport
{
    FolderOutcome outcome = FolderOutcome::failed;
    std::vector<std::string> lines;
};

/** What a skipped folder's line says before the reason. */
inline constexpr const char* skippedPrefix = "Skipped: ";

/** The folder given by its path's bytes, resolved against the working folder, or a failure
    when JUCE cannot be given the path (bytes that are not valid UTF-8).
*/
juce::Result resolveFolder (const std::string& pathBytes, juce::File& folder);

/** Writes the folder's preset through the window's preset core, or with dryRun only says
    what it would hold, and reports in the window's words.
*/
FolderReport runFolder (const FolderTarget& target, int firstNote, bool dryRun);

/** A report of the given lines, the first of them after the folder's name. */
FolderReport makeFolderReport (FolderOutcome outcome, const std::string& shownName, std::vector<std::string> lines);

/** The lines of a message, blank ones dropped, with `name` kept whole wherever it stands even
    if it holds a line break.
*/
std::vector<std::string> linesOfMessage (const juce::String& message, const juce::String& name = {});
