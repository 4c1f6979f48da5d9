#pragma once

#include "CommandLine.h"
#include "ReportPrinter.h"

#include <vector>

/** The program's arguments as the system gives them, without the program's own name: on POSIX
    systems argv's bytes; on Windows the UTF-16 command line, in UTF-8.
*/
std::vector<CommandLineArgument> programArguments (int argc, char* argv[]);

/** On Windows, makes the C runtime's standard output and error write line feeds as they are
    (JUCE prints --help and --version through std::cout), as the reports do, on every system.
*/
void useLineFeedsAsTheyAre();

/** Standard output or standard error: written whole, told whether it is a terminal. On a
    Windows console the UTF-8 is shown as Unicode; a file or pipe gets the bytes themselves.
*/
OutputChannel standardOutput();
OutputChannel standardError();
