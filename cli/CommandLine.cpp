/*
 * Turns raw argument bytes into options, and supplies the usage error and help texts. Each
 * argument first gets a text form, the texts go into a JUCE list, and parseCommandLine walks that
 * list beside the original arguments. The two must keep the same length and order: options are
 * recognised by text, while folders are taken as bytes through the same index. Parsing stops at
 * the first error, so the options count only when the result is ok.
 */
#include "CommandLine.h"

#include "FileNameCheck.h"
#include "PresetDocument.h"

namespace
{
    juce::Result parseNote (const juce::String& value, int& note)
    {
        // The digit test is needed because getIntValue reads "60x" as 60, and the length limit
        // keeps the number far from overflow. "060" passes as 60; "-1" and an empty value do not.
        const auto isNumber = value.isNotEmpty() && value.length() <= 3 && value.containsOnly ("0123456789");

        if (! isNumber || value.getIntValue() > highestNote)
            return juce::Result::fail (juce::String (firstNoteOption) + " takes a note number from 0 to " + juce::String (highestNote) + ", not \"" + value + "\"");

        note = value.getIntValue();
        return juce::Result::ok();
    }

    bool isKnownFlag (const juce::ArgumentList::Argument& argument)
    {
        // Whole texts are compared, so "--quiet=1" is no known flag and ends as an unknown option.
        return argument.text == eachSubfolderOption || argument.text == dryRunOption || argument.text == quietOption;
    }
} // namespace

CommandLineArgument argumentFromBytes (std::string bytes)
{
    // fromUTF8 needs valid UTF-8, so other bytes get the readable form instead.
    const auto text = checkFileName (bytes.data(), bytes.size()) == FileNameProblem::invalidEncoding
                          ? readableFileName (bytes.data(), bytes.size())
                          : juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
    return { text, std::move (bytes) };
}

juce::ArgumentList makeArgumentList (const juce::String& executableName, const std::vector<CommandLineArgument>& arguments)
{
    juce::ArgumentList list (executableName, juce::StringArray());

    // Empty arguments are added too, which keeps the indexes equal to those of the arguments.
    for (const auto& argument : arguments)
        list.arguments.add ({ argument.text });

    return list;
}

ParsedCommandLine parseCommandLine (const juce::ArgumentList& list, const std::vector<CommandLineArgument>& arguments)
{
    jassert ((size_t) list.size() == arguments.size());
    ParsedCommandLine parsed;
    auto& options = parsed.options;

    for (int i = 0; i < list.size(); ++i)
    {
        const auto& argument = list.arguments.getReference (i);

        if (argument == firstNoteOption)
        {
            const auto hasValue = argument.text.containsChar ('=');

            // Both "--first-note=48" and "--first-note 48" are read. In the second form ++i uses
            // up the next argument whatever it is, so "--first-note --quiet" is refused with
            // "--quiet" as the bad note.
            if (! hasValue && i + 1 >= list.size())
                parsed.result = juce::Result::fail (juce::String (firstNoteOption) + " needs a note number from 0 to " + juce::String (highestNote));
            else
                parsed.result = parseNote (hasValue ? argument.getLongOptionValue() : list.arguments.getReference (++i).text, options.firstNote);
        }
        else if (isKnownFlag (argument))
        {
            // Earlier values are kept, since one argument sets at most one flag.
            options.eachSubfolder = options.eachSubfolder || argument.text == eachSubfolderOption;
            options.dryRun = options.dryRun || argument.text == dryRunOption;
            options.quiet = options.quiet || argument.text == quietOption;
        }
        else if (argument.isOption())
        {
            parsed.result = juce::Result::fail ("unknown option \"" + argument.text + "\"");
        }
        else
        {
            options.folders.push_back (arguments[(size_t) i].bytes);
        }

        if (parsed.result.failed())
            return parsed;
    }

    // Checked last, so a faulty option is reported before a missing folder.
    if (options.folders.empty())
        parsed.result = juce::Result::fail (options.eachSubfolder ? "no library folder given" : "no folder given");

    return parsed;
}

juce::String usageErrorLine (const juce::Result& error)
{
    return juce::String (cliProgramName) + ": " + error.getErrorMessage() + " (see " + cliProgramName + " " + helpOption + ")";
}

juce::String cliHelpText()
{
    // The default note and the range are plain text here and must be changed along with CliOptions
    // and the note limit. The last empty string ends the text with a line break.
    return juce::StringArray ({
                                  "Writes a Decent Sampler preset for each folder of WAV or AIFF samples, as the Quillory window does:",
                                  "FOLDER/FOLDER.dspreset, one note per sample in name order, from the first note (default 60) up to 127.",
                                  "",
                                  "Options:",
                                  "  --first-note N     the note of the first sample, 0 to 127 (default 60)",
                                  "  --each-subfolder   take every folder directly inside each LIBRARY; folders with no usable audio file are skipped",
                                  "  --dry-run          print each sample with the note it would get, and the files left out; write nothing",
                                  "  --quiet            print only failures",
                                  "",
                                  "Exit status: 0 when every preset was written (skipped folders included), 1 when any folder failed,",
                                  "2 for a usage error, 130 or 143 when interrupted by SIGINT or SIGTERM.",
                                  "",
                              })
        .joinIntoString ("\n");
}
