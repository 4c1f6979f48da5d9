/*
 * Turns the command line into one run over folders and one exit status. Stop signals and line
 * endings are set up before anything can be printed. JUCE's ConsoleApplication then picks help,
 * version or the shared run function, which parses the arguments again for itself and passes them
 * to runFolders.
 */
#include "BatchRun.h"
#include "CommandLine.h"
#include "StandardStreams.h"
#include "StopSignals.h"

int main (int argc, char* argv[])
{
    catchStopSignals();
    useLineFeedsAsTheyAre();

    const auto arguments = programArguments (argc, argv);
    int status = exitSuccess;

    // A ConsoleApplication command returns nothing, so the outcome is left in status, which main
    // reads afterwards.
    const auto run = [&arguments, &status] (const juce::ArgumentList& list)
    {
        const auto parsed = parseCommandLine (list, arguments);
        ReportPrinter printer (standardOutput(), standardError(), parsed.options.quiet);

        if (parsed.result.failed())
        {
            printer.printError (usageErrorLine (parsed.result).toStdString());
            status = exitUsageError;
            return;
        }

        status = runFolders (parsed.options, printer, stopSignalStatus);
    };

    juce::ConsoleApplication app;
    app.addHelpCommand (helpOption, cliHelpText(), false);
    app.addVersionCommand (versionOption, juce::String (cliProgramName) + " " + QUILLORY_VERSION);
    app.addCommand ({ eachSubfolderOption,
                      "--each-subfolder [--first-note N] [--dry-run] [--quiet] LIBRARY...",
                      "Writes a preset for every folder directly inside each LIBRARY",
                      {},
                      run });
    app.addDefaultCommand ({ "", "[--first-note N] [--dry-run] [--quiet] FOLDER...", "Writes FOLDER/FOLDER.dspreset for each FOLDER", {}, run });

    const auto failed = app.findAndRunCommand (makeArgumentList (cliProgramName, arguments));
    // A code from JUCE's own command handling comes first; on 0, status decides.
    return failed != 0 ? failed : status;
}
