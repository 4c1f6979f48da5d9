#pragma once

#include <juce_core/juce_core.h>

/** One attribute as the preset writes it: name= "value" followed by a blank. In the value,
    & < and " become entity references, and tab, line feed and carriage return become
    character references so that they survive both the line structure and XML parsing.
*/
juce::String makeXmlAttribute (juce::String name, juce::String value);

/** One sample line. The parameter order (root note first) differs from the written order. */
juce::String makeSampleLine (juce::String rootNote,
                             juce::String lowVelocity,
                             juce::String highVelocity,
                             juce::String lowNote,
                             juce::String highNote,
                             juce::String path);

/** An element: name, one blank, the attributes joined by two blanks, then either "/>" or the
    content indented by three blanks and a closing tag. Always ends with a line feed.
*/
juce::String makeXmlElement (juce::String name, juce::StringArray attributes, juce::String content);

/** The highest MIDI note a sample can be given. */
constexpr int highestNote = 127;

struct PresetDocument
{
    juce::String text; // with a single line feed at every line end
    int sampleCount = 0;
};

/** Maps the sorted audio files onto consecutive notes from firstNote (stopping after note 127)
    and builds the whole document around the template.
*/
PresetDocument buildPresetDocument (const juce::StringArray& audioFilePaths, int firstNote, const juce::String& templateText);

/** The document as it is stored: UTF-8 without byte-order mark, CR LF at every line end. */
juce::MemoryBlock encodePresetDocument (const juce::String& documentText);

/** The preset's place: inside the folder, named after it, with the extension ".dspreset". */
juce::File presetFileFor (const juce::File& folder);
