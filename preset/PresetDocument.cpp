/*
 * Turns a list of audio files into a preset's text and then into the bytes that are stored.
 * buildPresetDocument drives it: makeGroupElement gives each path a note and a sample line, the
 * group goes into the template just before its closing groups tag, and the result becomes the
 * content of the root element behind an XML declaration. Line ends stay single line feeds until
 * encodePresetDocument converts them as the last step. Only attribute values are escaped here;
 * element content is inserted as it stands.
 */
#include "PresetDocument.h"

namespace
{
    // Walks the value once, character by character, so the ampersands it writes are never escaped
    // again: A&B<C becomes A&amp;B&lt;C.
    juce::String escapeAttributeValue (const juce::String& value)
    {
        juce::String escaped;
        escaped.preallocateBytes (value.getNumBytesAsUTF8() + 16);

        for (auto p = value.getCharPointer(); ! p.isEmpty(); ++p)
        {
            switch (*p)
            {
                case '&':
                    escaped << "&amp;";
                    break;
                case '<':
                    escaped << "&lt;";
                    break;
                case '"':
                    escaped << "&quot;";
                    break;
                case '\t':
                    escaped << "&#9;";
                    break;
                case '\n':
                    escaped << "&#10;";
                    break;
                case '\r':
                    escaped << "&#13;";
                    break;
                default:
                    escaped << juce::String::charToString (*p);
                    break;
            }
        }

        return escaped;
    }

    juce::String makeGroupElement (const juce::StringArray& audioFilePaths, int firstNote, int& sampleCount)
    {
        juce::StringArray sampleLines;
        auto note = firstNote;

        for (const auto& path : audioFilePaths)
        {
            // Notes run out before the files may do: with firstNote 120 and ten paths, the first
            // eight get notes 120 to 127 and the other two are not written.
            if (note > highestNote)
                break;

            const juce::String noteText (note);
            // One note serves as root, low and high note, so each sample covers a single key over
            // velocities 1 to 127. The path is the bare file name, relative to the folder that
            // presetFileFor puts the preset in.
            sampleLines.add (makeSampleLine (noteText, "1", "127", noteText, noteText, juce::File (path).getFileName()));
            ++note;
        }

        // Counted from the lines made, not the paths given, so the number excludes files beyond
        // the highest note.
        sampleCount = sampleLines.size();
        return makeXmlElement ("group", {}, sampleLines.joinIntoString ("\n"));
    }
} // namespace

juce::String makeXmlAttribute (juce::String name, juce::String value)
{
    return name + "= \"" + escapeAttributeValue (value) + "\" ";
}

juce::String makeSampleLine (juce::String rootNote,
                             juce::String lowVelocity,
                             juce::String highVelocity,
                             juce::String lowNote,
                             juce::String highNote,
                             juce::String path)
{
    return "<sample "
           + makeXmlAttribute ("loNote", lowNote)
           + makeXmlAttribute ("hiNote", highNote)
           + makeXmlAttribute ("loVel", lowVelocity)
           + makeXmlAttribute ("hiVel", highVelocity)
           + makeXmlAttribute ("rootNote", rootNote)
           + makeXmlAttribute ("path", path)
           + " />";
}

juce::String makeXmlElement (juce::String name, juce::StringArray attributes, juce::String content)
{
    const auto tail = content.isEmpty() ? juce::String ("/>")
                                        : ">\n   " + content + "\n</" + name + ">";

    return "<" + name + " " + attributes.joinIntoString ("  ") + tail + "\n";
}

PresetDocument buildPresetDocument (const juce::StringArray& audioFilePaths, int firstNote, const juce::String& templateText)
{
    PresetDocument document;
    const auto group = makeGroupElement (audioFilePaths, firstNote, document.sampleCount);
    // The replaced tag is put back behind the group. The template must contain it: otherwise the
    // text comes back unchanged, without samples, although sampleCount is already set.
    const auto body = templateText.replaceFirstOccurrenceOf ("</groups>", group + "\n</groups>");
    const auto root = makeXmlElement ("DecentSampler", { "minVersion=\"1.0.0\"" }, body);

    document.text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + root;
    return document;
}

juce::MemoryBlock encodePresetDocument (const juce::String& documentText)
{
    juce::MemoryOutputStream encoded;
    // The two flags turn off UTF-16 and the byte-order mark. Line breaks inside attribute values
    // are character references by now, so converting line ends cannot alter a file name.
    encoded.writeText (documentText, false, false, "\r\n");
    return encoded.getMemoryBlock();
}

juce::File presetFileFor (const juce::File& folder)
{
    // For a folder /music/Piano this gives /music/Piano/Piano.dspreset.
    return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + folder.getFileName() + ".dspreset");
}
