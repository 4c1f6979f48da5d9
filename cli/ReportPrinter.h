#pragma once

#include "FolderRun.h"

#include <functional>
#include <string>

/** Where text goes (standard output or standard error), and whether a terminal shows it. */
struct OutputChannel
{
    std::function<void (const std::string& bytes)> write;
    bool isTerminal = false;
};

/** Prints each folder's report to standard output, or a failure's to standard error, and on a
    terminal a progress line that the next line replaces. Lines go to a file or pipe exactly
    as they are; a terminal gets them escaped, so that no file name can act on it.
*/
class ReportPrinter
{
public:
    ReportPrinter (OutputChannel standardOutput, OutputChannel standardError, bool quiet);

    /** Runs over more folders than this show their progress on a terminal. */
    static constexpr int foldersWithoutProgress = 3;

    void setNumberOfFolders (int total);
    void showProgress (int folderNumber);
    void print (const FolderReport& report);
    void printError (const std::string& line);

    /** Takes the progress line away, leaving the terminal as the last report left it. */
    void finish();

private:
    void printLines (OutputChannel& channel, const std::vector<std::string>& lines);
    void clearProgress();

    OutputChannel out, err;
    bool quiet = false;
    int numberOfFolders = 0;
    size_t progressWidth = 0;
};
