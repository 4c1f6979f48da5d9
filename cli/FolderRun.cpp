/*
 * Takes one folder from its path's bytes to a finished report. runFolder resolves the path, checks
 * that the folder can be read, searches it for audio and then either writes the preset or, in a
 * dry run, lists what it would hold. A step that fails turns its message into report lines at
 * once, and the later steps do not run. Reports are put together by makeFolderReport, which sets
 * the shown name in front, so the steps before it pass their lines without the name.
 */
#include "FolderRun.h"

#include "FileNameCheck.h"
#include "FolderAccess.h"
#include "PresetDocument.h"
#include "PresetFileWriter.h"
#include "PresetGenerator.h"
#include "PresetTemplate.h"

namespace
{
    std::string bytesOf (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    // The length is passed along, so the bytes are copied exactly even when they are not valid
    // UTF-8.
    std::string bytesOf (const juce::MemoryBlock& block)
    {
        return { static_cast<const char*> (block.getData()), block.getSize() };
    }

    void addLinesOf (std::vector<std::string>& lines, const juce::String& text)
    {
        for (const auto& line : juce::StringArray::fromLines (text))
            if (line.isNotEmpty())
                lines.push_back (bytesOf (line));
    }

    /** As the window's message lists them: its heading, then each name with its reason. */
    std::vector<std::string> leftOutLines (const juce::Array<LeftOutFile>& leftOut)
    {
        if (leftOut.isEmpty())
            return {};

        // Only the heading is taken from the text; the entries are rebuilt below from each file's
        // own name bytes.
        std::vector<std::string> lines { bytesOf (leftOutFilesText (leftOut).upToFirstOccurrenceOf ("\n", false, false)) };

        for (const auto& file : leftOut)
            lines.push_back (bytesOf (file.nameBytes) + ": " + bytesOf (describeLeftOutReason (file.reason)));

        return lines;
    }

    /** A folder with no audio file a preset can use, in the window's words. */
    juce::String noUsableAudioMessage (const juce::Array<LeftOutFile>& leftOut)
    {
        if (leftOut.isEmpty())
            return noAudioFilesMessage;

        // The first line alone, because the caller adds the left-out files itself.
        return noNameableAudioFilesMessage (leftOut).upToFirstOccurrenceOf ("\n", false, false);
    }

    std::vector<std::string> dryRunLines (const AudioFileSearch& search, int firstNote, int sampleCount)
    {
        std::vector<std::string> lines { "Nothing written (dry run); the preset would have " + std::to_string (sampleCount) + " samples:" };

        // Notes rise by one from the first: three samples from 60 are listed as 60, 61 and 62.
        for (int i = 0; i < sampleCount; ++i)
            lines.push_back (std::to_string (firstNote + i) + " " + bytesOf (juce::File (search.audioFiles[i]).getFileName()));

        return lines;
    }

    void append (std::vector<std::string>& lines, const std::vector<std::string>& more)
    {
        lines.insert (lines.end(), more.begin(), more.end());
    }

    FolderReport runSearchedFolder (const FolderTarget& target, const juce::File& folder, int firstNote, bool dryRun)
    {
        const auto search = searchForAudioFiles (folder);

        if (search.audioFiles.isEmpty())
        {
            auto lines = linesOfMessage (noUsableAudioMessage (search.leftOut));

            // front() needs a line to be there, so the message must hold at least one that is not
            // blank.
            if (target.inLibrary)
                lines.front() = skippedPrefix + lines.front();

            append (lines, leftOutLines (search.leftOut));
            return makeFolderReport (target.inLibrary ? FolderOutcome::skipped : FolderOutcome::failed, target.shownName, std::move (lines));
        }

        // Built in a dry run too, so that the count shown is the one a real run would report.
        const auto document = buildPresetDocument (search.audioFiles, firstNote, presetTemplateText);
        std::vector<std::string> lines;

        if (dryRun)
        {
            lines = dryRunLines (search, firstNote, document.sampleCount);
        }
        else
        {
            const auto presetFile = presetFileFor (folder);
            const auto written = replaceFileContents (presetFile, encodePresetDocument (document.text));

            // The path is passed as the name so that it keeps a line of its own, unsplit even if
            // it holds a line break.
            if (written.failed())
                return makeFolderReport (FolderOutcome::failed, target.shownName, linesOfMessage (presetNotWrittenMessage (presetFile, written), presetFile.getFullPathName()));

            lines = linesOfMessage (createdPresetMessage (document.sampleCount));
        }

        append (lines, leftOutLines (search.leftOut));
        // A dry run that gets here also has the outcome written, though no file was touched.
        return makeFolderReport (FolderOutcome::written, target.shownName, std::move (lines));
    }
} // namespace

juce::Result resolveFolder (const std::string& pathBytes, juce::File& folder)
{
    // Without this test an empty path would come to mean the working folder itself.
    if (pathBytes.empty())
        return juce::Result::fail (folderMissingMessage);

    const auto path = lexicallyNormalPath (pathBytes);
    // The full path is checked, not just the given part, because the working folder's own path may
    // hold bytes that are not UTF-8.
    const auto fullPath = isRelativePath (path) ? childPath (workingFolderPath(), path) : path;
    const auto problem = checkFileName (fullPath.data(), fullPath.size());

    if (problem == FileNameProblem::invalidEncoding)
        return juce::Result::fail ("No preset can be named after this folder: " + describeFileNameProblem (problem));

    auto text = juce::String::fromUTF8 (path.data(), (int) path.size());

    // JUCE takes a leading ~ as a home folder; the shell has expanded any the user meant.
    if (text.startsWithChar ('~'))
        text = "./" + text;

    // An absolute path is taken as it stands; only a relative one is joined to the working folder.
    folder = juce::File::getCurrentWorkingDirectory().getChildFile (text);
    return juce::Result::ok();
}

FolderReport runFolder (const FolderTarget& target, int firstNote, bool dryRun)
{
    juce::File folder;
    auto usable = resolveFolder (target.path, folder);

    if (usable.wasOk())
        usable = checkFolder (folder);

    if (usable.failed())
        return makeFolderReport (FolderOutcome::failed, target.shownName, linesOfMessage (usable.getErrorMessage()));

    return runSearchedFolder (target, folder, firstNote, dryRun);
}

FolderReport makeFolderReport (FolderOutcome outcome, const std::string& shownName, std::vector<std::string> lines)
{
    FolderReport report { outcome, std::move (lines) };

    // For "Piano" with the lines "a" and "b" this gives "Piano: a" and then "b" indented by two
    // spaces.
    for (size_t i = 0; i < report.lines.size(); ++i)
        report.lines[i] = (i == 0 ? shownName + ": " : std::string ("  ")) + report.lines[i];

    if (report.lines.empty())
        report.lines.push_back (shownName);

    return report;
}

std::vector<std::string> linesOfMessage (const juce::String& message, const juce::String& name)
{
    // The first occurrence of the name becomes one line, unsplit; only the text before and after
    // it is broken into lines, with blank ones dropped. A message of the lines x, N and y with the
    // name N gives those three lines. Without a name, or when it is not found, the whole message
    // is split.
    const auto at = name.isEmpty() ? -1 : message.indexOf (name);
    std::vector<std::string> lines;

    if (at < 0)
    {
        addLinesOf (lines, message);
        return lines;
    }

    addLinesOf (lines, message.substring (0, at));
    lines.push_back (bytesOf (name));
    addLinesOf (lines, message.substring (at + name.length()));
    return lines;
}
