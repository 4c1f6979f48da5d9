/*
 * Runs one preset generation from folder to final message. generatePreset searches the folder,
 * builds the document from the files found, has it written in a single replacement and reports
 * through the effects it is given, so it shows nothing by itself. Each run ends in one message,
 * and only a written preset also opens the folder. The message functions build plain text from the
 * files left out and why.
 */
#include "PresetGenerator.h"

#include "PresetDocument.h"
#include "PresetFileWriter.h"

#include <algorithm>

namespace
{
    constexpr int mostLeftOutFilesListed = 10;

    // A single reason of another kind, even among many name problems, switches callers to the more
    // general wording. An empty list counts as true, so callers check for emptiness first where it
    // matters.
    bool onlyNameProblems (const juce::Array<LeftOutFile>& leftOut)
    {
        return std::all_of (leftOut.begin(), leftOut.end(), [] (const LeftOutFile& file)
                            {
                                return isNameProblem (file.reason);
                            });
    }
} // namespace

juce::String leftOutFilesText (const juce::Array<LeftOutFile>& leftOut)
{
    juce::StringArray lines (onlyNameProblems (leftOut) ? "Left out, because a preset cannot name them:"
                                                        : "Left out, because a preset cannot use them:");

    for (int i = 0; i < juce::jmin (leftOut.size(), mostLeftOutFilesListed); ++i)
        lines.add (leftOut[i].readableName + ": " + describeLeftOutReason (leftOut[i].reason));

    // With 13 files left out, ten are named above and this line says "...and 3 more."
    if (leftOut.size() > mostLeftOutFilesListed)
        lines.add ("...and " + juce::String (leftOut.size() - mostLeftOutFilesListed) + " more.");

    return lines.joinIntoString ("\n");
}

juce::String createdPresetMessage (int sampleCount, const juce::Array<LeftOutFile>& leftOut)
{
    const auto created = "Created preset with " + juce::String (sampleCount) + " samples.";

    if (leftOut.isEmpty())
        return created;

    return created + "\n\n" + leftOutFilesText (leftOut);
}

juce::String noNameableAudioFilesMessage (const juce::Array<LeftOutFile>& leftOut)
{
    const auto* const reason = onlyNameProblems (leftOut) ? "No preset was written: no audio file in this folder has a name that a preset can hold."
                                                          : "No preset was written: no audio file in this folder is one that a preset can use.";
    return juce::String (reason) + "\n\n" + leftOutFilesText (leftOut);
}

// The closing sentence relies on replaceFileContents leaving the target untouched when it fails; a
// writer without that guarantee would make it untrue.
juce::String presetNotWrittenMessage (const juce::File& presetFile, const juce::Result& reason)
{
    return "The preset could not be written to\n" + presetFile.getFullPathName() + "\n\n"
           + reason.getErrorMessage() + "\n\nAny earlier preset of that name has been left as it was.";
}

void generatePreset (juce::File folder, int firstNote, juce::String templateText, const PresetGeneratorEffects& effects)
{
    using Icon = PresetGeneratorEffects::Icon;

    const auto presetFile = presetFileFor (folder);
    const auto search = searchForAudioFiles (folder);

    // Stops before anything is written, so an earlier preset stays in place. An empty leftOut
    // separates a folder without audio files from one whose audio files were all unusable.
    if (search.audioFiles.isEmpty())
    {
        effects.showMessage (Icon::warning,
                             messageBoxTitle,
                             search.leftOut.isEmpty() ? juce::String (noAudioFilesMessage)
                                                      : noNameableAudioFilesMessage (search.leftOut));
        return;
    }

    const auto document = buildPresetDocument (search.audioFiles, firstNote, templateText);
    // The writer gets the encoded bytes, not document.text, because the stored form has different
    // line ends.
    const auto written = replaceFileContents (presetFile, encodePresetDocument (document.text));

    if (written.failed())
    {
        effects.showMessage (Icon::warning, messageBoxTitle, presetNotWrittenMessage (presetFile, written));
        return;
    }

    // The count comes from the document, since the notes can run out before the files found do.
    // The message comes first: showMessage returns once the user has closed it, so the file
    // manager does not open over it.
    effects.showMessage (Icon::info, messageBoxTitle, createdPresetMessage (document.sampleCount, search.leftOut));
    effects.openFolder (folder);
}
