/*
 * Prints folder reports and keeps one progress line on the terminal. The width of that line is
 * remembered, so printLines can blank it before any report or error is written.
 */
#include "ReportPrinter.h"

#include "TerminalText.h"

ReportPrinter::ReportPrinter (OutputChannel standardOutput, OutputChannel standardError, bool quietRun)
    : out (std::move (standardOutput))
    , err (std::move (standardError))
    , quiet (quietRun)
{
}

void ReportPrinter::setNumberOfFolders (int total)
{
    numberOfFolders = total;
}

void ReportPrinter::showProgress (int folderNumber)
{
    if (quiet || ! out.isTerminal || numberOfFolders <= foldersWithoutProgress)
        return;

    const auto text = "Folder " + std::to_string (folderNumber) + " of " + std::to_string (numberOfFolders);
    out.write ("\r" + text);
    // The widest text counts: "Folder 9 of 12" has 14 characters, "Folder 10 of 12" has 15.
    progressWidth = std::max (progressWidth, text.size());
}

void ReportPrinter::print (const FolderReport& report)
{
    if (report.outcome == FolderOutcome::failed)
        printLines (err, report.lines);
    else if (! quiet)
        printLines (out, report.lines);
}

void ReportPrinter::printError (const std::string& line)
{
    printLines (err, { line });
}

void ReportPrinter::finish()
{
    clearProgress();
}

void ReportPrinter::printLines (OutputChannel& channel, const std::vector<std::string>& lines)
{
    // This is needed for errors too: the progress line is on out, but err may share its terminal.
    clearProgress();
    std::string text;

    for (const auto& line : lines)
        text += (channel.isTerminal ? escapedForTerminal (line) : line) + "\n";

    channel.write (text);
}

void ReportPrinter::clearProgress()
{
    // Zero means that no progress line is showing.
    if (progressWidth == 0)
        return;

    out.write ("\r" + std::string (progressWidth, ' ') + "\r");
    progressWidth = 0;
}
