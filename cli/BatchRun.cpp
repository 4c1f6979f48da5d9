/*
 * Turns the parsed options into a list of folders, runs them one after another and folds the
 * outcomes into one exit status. The whole list is made first, because the printer is told the
 * number of folders before any progress is shown. A library that cannot be listed is reported
 * while the list is made, and reaches the exit status through the shared anyFailed flag.
 */
#include "BatchRun.h"

#include "FolderAccess.h"

namespace
{
    constexpr const char* noFoldersInLibraryMessage = "No folder lies directly in this library.";

    FolderReport libraryProblem (const std::string& library, const juce::Result& problem)
    {
        return makeFolderReport (FolderOutcome::failed, library, linesOfMessage (problem.getErrorMessage()));
    }

    /** Ok for a library that can be listed, judged as any folder is when JUCE can name it. */
    juce::Result checkLibrary (const std::string& library)
    {
        juce::File folder;

        if (resolveFolder (library, folder).failed())
            return juce::Result::ok(); // listed by its bytes; its folders then fail by name

        return checkFolder (folder);
    }

    void addLibraryFolders (const std::string& library, std::vector<FolderTarget>& targets, ReportPrinter& printer, bool& anyFailed)
    {
        auto problem = checkLibrary (library);
        SubfolderListing listing;

        if (problem.wasOk())
        {
            listing = listSubfolders (library);
            // checkFolder words its own failures, but a failed listing carries only the system's
            // text, so the prefix is added here.
            problem = listing.result.failed() ? juce::Result::fail (folderUnreadablePrefix + listing.result.getErrorMessage()) : listing.result;
        }

        if (problem.failed())
        {
            printer.print (libraryProblem (library, problem));
            anyFailed = true;
            return;
        }

        // An empty library counts as skipped, so on its own it leaves the exit status at 0.
        if (listing.names.empty())
            printer.print (makeFolderReport (FolderOutcome::skipped, library, { std::string (skippedPrefix) + noFoldersInLibraryMessage }));

        for (const auto& name : listing.names)
        {
            const auto path = childPath (library, name);
            // The final true marks the folder as found in a library, so having no usable audio
            // makes it skipped rather than failed.
            targets.push_back ({ path, path, true });
        }
    }
} // namespace

std::vector<FolderTarget> collectFolders (const CliOptions& options, ReportPrinter& printer, bool& anyFailed)
{
    std::vector<FolderTarget> targets;

    for (const auto& folder : options.folders)
    {
        if (options.eachSubfolder)
            addLibraryFolders (folder, targets, printer, anyFailed);
        else
            targets.push_back ({ folder, folder, false });
    }

    return targets;
}

int runFolders (const CliOptions& options, ReportPrinter& printer, const std::function<int()>& stopStatus)
{
    auto anyFailed = false;
    const auto targets = collectFolders (options, printer, anyFailed);
    printer.setNumberOfFolders ((int) targets.size());

    for (size_t i = 0; i < targets.size(); ++i)
    {
        // Asked between folders only, so a folder already begun runs to its end.
        if (const auto status = stopStatus())
        {
            printer.finish();
            return status;
        }

        printer.showProgress ((int) i + 1);
        const auto report = runFolder (targets[i], options.firstNote, options.dryRun);
        anyFailed = anyFailed || report.outcome == FolderOutcome::failed;
        printer.print (report);
    }

    printer.finish();
    // Asked again, since a stop may come during the last folder; it outranks a failed folder.
    const auto status = stopStatus();
    return status != 0 ? status : (anyFailed ? exitSomeFolderFailed : exitSuccess);
}
