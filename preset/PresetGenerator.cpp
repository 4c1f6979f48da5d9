#include "PresetGenerator.h"

#include "AudioFileFinder.h"
#include "PresetDocument.h"
#include "PresetFileWriter.h"

juce::String createdPresetMessage (int sampleCount)
{
    return "Created preset with " + juce::String (sampleCount) + " samples.";
}

juce::String presetNotWrittenMessage (const juce::File& presetFile, const juce::Result& reason)
{
    return "The preset could not be written to\n" + presetFile.getFullPathName() + "\n\n"
           + reason.getErrorMessage() + "\n\nAny earlier preset of that name has been left as it was.";
}

void generatePreset (juce::File folder, int firstNote, juce::String templateText, const PresetGeneratorEffects& effects)
{
    using Icon = PresetGeneratorEffects::Icon;

    const auto presetFile = presetFileFor (folder);
    const auto audioFiles = findAudioFiles (folder);

    if (audioFiles.isEmpty())
    {
        effects.showMessage (Icon::warning, messageBoxTitle, noAudioFilesMessage);
        return;
    }

    const auto document = buildPresetDocument (audioFiles, firstNote, templateText);
    const auto written = replaceFileContents (presetFile, encodePresetDocument (document.text));

    if (written.failed())
    {
        effects.showMessage (Icon::warning, messageBoxTitle, presetNotWrittenMessage (presetFile, written));
        return;
    }

    effects.showMessage (Icon::info, messageBoxTitle, createdPresetMessage (document.sampleCount));
    effects.openFolder (folder);
}
