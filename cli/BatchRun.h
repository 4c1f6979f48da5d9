#pragma once

#include "CommandLine.h"
#include "FolderRun.h"
#include "ReportPrinter.h"

#include <functional>

/** The folders the options name: each FOLDER, or with --each-subfolder every folder directly
    in each LIBRARY. A library that cannot be listed is reported as failed here.
*/
std::vector<FolderTarget> collectFolders (const CliOptions& options, ReportPrinter& printer, bool& anyFailed);

/** Runs every folder in turn and gives the exit status: 0 when nothing failed, 1 when any folder
    failed. Before each folder `stopStatus` is asked; once it gives a status other than 0 the run
    stops there, with that status.
*/
int runFolders (const CliOptions& options, ReportPrinter& printer, const std::function<int()>& stopStatus);

inline constexpr int exitSuccess = 0;
inline constexpr int exitSomeFolderFailed = 1;
inline constexpr int exitUsageError = 2;
