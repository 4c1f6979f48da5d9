#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** One command-line argument: its text for JUCE's parser, and its bytes exactly as given, since
    a folder's name on Linux is any bytes and only valid UTF-8 may become a juce::String.
*/
struct CommandLineArgument
{
    juce::String text; // the bytes themselves when they are valid UTF-8, else their readable form
    std::string bytes;
};

/** Makes an argument from bytes as the system gave them. */
CommandLineArgument argumentFromBytes (std::string bytes);

/** The arguments in JUCE's form, each exactly as given: JUCE's own constructors trim, unquote
    and drop empty arguments, which would change a folder's name or hide an empty note.
*/
juce::ArgumentList makeArgumentList (const juce::String& executableName, const std::vector<CommandLineArgument>& arguments);

struct CliOptions
{
    int firstNote = 60;
    bool eachSubfolder = false;
    bool dryRun = false;
    bool quiet = false;

    /** The folders (or, with eachSubfolder, the libraries), their bytes as given. */
    std::vector<std::string> folders;
};

struct ParsedCommandLine
{
    juce::Result result = juce::Result::ok(); // a usage error says what was wrong
    CliOptions options;
};

/** Reads the options and folders; `arguments` are those of the list, with their bytes. */
ParsedCommandLine parseCommandLine (const juce::ArgumentList& list, const std::vector<CommandLineArgument>& arguments);

/** The one line a usage error prints, pointing to --help. */
juce::String usageErrorLine (const juce::Result& error);

inline constexpr const char* cliProgramName = "quillory-cli";
inline constexpr const char* firstNoteOption = "--first-note";
inline constexpr const char* eachSubfolderOption = "--each-subfolder";
inline constexpr const char* dryRunOption = "--dry-run";
inline constexpr const char* quietOption = "--quiet";
inline constexpr const char* helpOption = "--help";
inline constexpr const char* versionOption = "--version";

/** What --help prints before JUCE's list of commands. */
juce::String cliHelpText();
