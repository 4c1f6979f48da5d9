/*
 * Tests the preset text from the inside out: one attribute, one sample line, one element, the
 * whole document, then its encoding and the preset's file name. The document tests split the text
 * at line feeds and compare fixed line indexes with the template's own lines, so adding or
 * removing a template line shifts the numbers here. The samples are paths alone; no audio file is
 * created.
 */
#include "PresetDocument.h"
#include "PresetTemplate.h"

#include <gtest/gtest.h>

namespace
{
    juce::StringArray linesOf (const juce::String& documentText)
    {
        juce::StringArray lines;
        // The empty quote set stops quotation marks from shielding a line feed. Text that ends in
        // a line feed yields one more, empty entry, which is why counts below are one higher than
        // the lines or subtract one.
        lines.addTokens (documentText, "\n", {});
        return lines;
    }

    juce::StringArray pathsNamed (std::initializer_list<const char*> names)
    {
        juce::StringArray paths;

        for (auto* name : names)
            paths.add (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Kit").getChildFile (name).getFullPathName());

        return paths;
    }

    juce::StringArray tenPaths()
    {
        return pathsNamed ({ "0.wav", "1.wav", "2.wav", "3.wav", "4.wav", "5.wav", "6.wav", "7.wav", "8.wav", "9.wav" });
    }

    // One note serves as low, high and root. The path goes in unescaped, so pass names that need
    // no XML escaping. The two blanks before the closing slash are part of the expected text.
    juce::String sampleLine (int note, const char* path)
    {
        const juce::String n (note);
        return "<sample loNote= \"" + n + "\" hiNote= \"" + n + "\" loVel= \"1\" hiVel= \"127\" rootNote= \"" + n + "\" path= \"" + path + "\"  />";
    }

    struct AttributeCase
    {
        const char* value;
        const char* written;
    };

    // PrintToString quotes the value and escapes control characters, so a tab or line feed stays
    // visible in a failure.
    std::ostream& operator<< (std::ostream& out, const AttributeCase& c) { return out << "value " << testing::PrintToString (std::string (c.value)); }

    class AttributeValues : public testing::TestWithParam<AttributeCase>
    {
    };
} // namespace

TEST_P (AttributeValues, AreWrittenAfterAnEqualsSignAndBlankWithOneTrailingBlank)
{
    // CharPointer_UTF8 is needed for the accented and Japanese rows, since juce::String expects
    // plain ASCII from a bare char pointer.
    EXPECT_EQ (makeXmlAttribute ("path", juce::CharPointer_UTF8 (GetParam().value)),
               "path= \"" + juce::String (juce::CharPointer_UTF8 (GetParam().written)) + "\" ");
}

// Tab, line feed and carriage return must become numeric references, because an XML parser turns
// literal ones inside an attribute into blanks. The apostrophe and > may stay: the value sits in
// double quotes, and XML forbids only < and a bare & there.
INSTANTIATE_TEST_SUITE_P (MakeXmlAttribute,
                          AttributeValues,
                          testing::Values (AttributeCase { "1", "1" },
                                           AttributeCase { "R&B.wav", "R&amp;B.wav" },
                                           AttributeCase { "a<b>c.wav", "a&lt;b>c.wav" },
                                           AttributeCase { "say \"hi\".wav", "say &quot;hi&quot;.wav" },
                                           AttributeCase { "it's.wav", "it's.wav" },
                                           AttributeCase { "caf\xc3\xa9 \xe6\x97\xa5.wav", "caf\xc3\xa9 \xe6\x97\xa5.wav" },
                                           AttributeCase { "tab\there.wav", "tab&#9;here.wav" },
                                           AttributeCase { "two\nlines\r.wav", "two&#10;lines&#13;.wav" },
                                           AttributeCase { "", "" }));

TEST (MakeSampleLine, WritesTheSixAttributesInDocumentOrder)
{
    // The arguments run root, low velocity, high velocity, low note, high note, path, which is not
    // the order written. Five different numbers make any swap show up.
    EXPECT_EQ (makeSampleLine ("60", "1", "127", "58", "59", "a.wav"),
               "<sample loNote= \"58\" hiNote= \"59\" loVel= \"1\" hiVel= \"127\" rootNote= \"60\" path= \"a.wav\"  />");
}

TEST (MakeXmlElement, IndentsTheFirstContentLineAndAlwaysEndsWithALineFeed)
{
    // With no content the element closes itself. Otherwise just the first content line gets three
    // blanks, so b stays at the left edge, and attributes are joined by two blanks.
    EXPECT_EQ (makeXmlElement ("group", {}, {}), "<group />\n");
    EXPECT_EQ (makeXmlElement ("group", {}, "a\nb"), "<group >\n   a\nb\n</group>\n");
    EXPECT_EQ (makeXmlElement ("r", { "x=\"1\"", "y=\"2\"" }, "c"), "<r x=\"1\"  y=\"2\">\n   c\n</r>\n");
}

TEST (BuildPresetDocument, PutsTheGroupWhereTheClosingGroupsTagStood)
{
    const auto document = buildPresetDocument (pathsNamed ({ "a.wav", "b.wav" }), 60, presetTemplateText);
    const auto lines = linesOf (document.text);
    const auto templateLines = linesOf (presetTemplateText);

    EXPECT_EQ (document.sampleCount, 2);
    // The fixed indexes below hold for exactly this size, so a wrong count ends the test here.
    ASSERT_EQ (lines.size(), 37); // 36 lines, each ended by a line feed
    EXPECT_EQ (lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    EXPECT_EQ (lines[1], "<DecentSampler minVersion=\"1.0.0\">");
    EXPECT_EQ (lines[2], "   " + templateLines[0]);

    // Two header lines come first, so template line i lands at i + 2.
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ (lines[i + 2], templateLines[i]) << "template line " << i + 1;

    // The two blanks are the template's indentation before its closing groups tag. The group takes
    // that tag's place, and the tag itself moves to the left edge at index 28.
    EXPECT_EQ (lines[23], "  <group >");
    EXPECT_EQ (lines[24], "   " + sampleLine (60, "a.wav"));
    EXPECT_EQ (lines[25], sampleLine (61, "b.wav"));
    EXPECT_EQ (lines[26], "</group>");
    EXPECT_EQ (lines[27], "");
    EXPECT_EQ (lines[28], "</groups>");

    for (int i = 22; i <= 27; ++i)
        EXPECT_EQ (lines[i + 7], templateLines[i]) << "template line " << i + 1;

    EXPECT_EQ (lines[34], "  ");
    EXPECT_EQ (lines[35], "</DecentSampler>");
    EXPECT_EQ (lines[36], "");
}

TEST (BuildPresetDocument, MapsConsecutiveNotesAndStopsAfterNote127)
{
    struct Case
    {
        int firstNote, expectedCount;
    };

    // The count is the smaller of ten and 128 minus the first note. From 118 the ten samples end
    // exactly on 127; from 120 eight fit; from 128 on none do.
    for (auto c : { Case { 0, 10 }, Case { 60, 10 }, Case { 118, 10 }, Case { 120, 8 }, Case { 127, 1 }, Case { 128, 0 }, Case { 200, 0 } })
    {
        SCOPED_TRACE ("first note " + std::to_string (c.firstNote));
        const auto document = buildPresetDocument (tenPaths(), c.firstNote, presetTemplateText);
        const auto lines = linesOf (document.text);

        EXPECT_EQ (document.sampleCount, c.expectedCount);

        // The first sample is at index 24 and carries the three-blank indent of the group's
        // content, which trimStart removes.
        for (int i = 0; i < c.expectedCount; ++i)
            EXPECT_EQ (lines[24 + i].trimStart(), sampleLine (c.firstNote + i, juce::File (tenPaths()[i]).getFileName().toRawUTF8()));
    }
}

TEST (BuildPresetDocument, WithNoNoteLeftWritesAnEmptyGroup)
{
    const auto document = buildPresetDocument (pathsNamed ({ "a.wav" }), 128, presetTemplateText);
    const auto lines = linesOf (document.text);

    EXPECT_EQ (document.sampleCount, 0);
    // Two samples give 36 lines and one gives 35. With none the count is 33 rather than 34,
    // because the opening and closing group tags shrink to a single line.
    EXPECT_EQ (lines.size() - 1, 33);
    EXPECT_EQ (lines[23], "  <group />");
    EXPECT_EQ (lines[24], "");
    EXPECT_EQ (lines[25], "</groups>");
}

TEST (BuildPresetDocument, OneSampleGivesThirtyFiveLines)
{
    const auto document = buildPresetDocument (pathsNamed ({ "solo.aif" }), 127, presetTemplateText);

    EXPECT_EQ (document.sampleCount, 1);
    EXPECT_EQ (linesOf (document.text).size() - 1, 35);
}

TEST (BuildPresetDocument, UsesATemplateWithoutGroupsTagUnchanged)
{
    const auto document = buildPresetDocument (pathsNamed ({ "a.wav" }), 60, "<ui/>\n");

    // Without a closing groups tag there is nowhere to put the group, so the sample does not
    // appear. The empty line comes from the template's own line feed followed by the one that ends
    // the content.
    EXPECT_EQ (document.text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DecentSampler minVersion=\"1.0.0\">\n   <ui/>\n\n</DecentSampler>\n");
}

TEST (EncodePresetDocument, WritesUtf8WithCrLfAtEveryLineEndAndNoByteOrderMark)
{
    const auto document = buildPresetDocument (pathsNamed ({ "caf\xc3\xa9.wav", "tab\t.wav" }), 60, presetTemplateText);
    const auto bytes = encodePresetDocument (document.text);
    const auto* data = static_cast<const unsigned char*> (bytes.getData());
    const auto size = bytes.getSize();

    // Guards the size - 2 index below, which would wrap around on an empty block.
    ASSERT_GT (size, 3u);
    // A UTF-8 byte order mark would put 0xEF here.
    EXPECT_EQ (data[0], '<');
    EXPECT_EQ (data[size - 2], '\r');
    EXPECT_EQ (data[size - 1], '\n');

    for (size_t i = 0; i < size; ++i)
    {
        // The second sample's name holds a tab, which has to arrive as a reference and not as the
        // raw byte.
        EXPECT_NE (data[i], '\t') << "at byte " << i;

        // Together the two checks allow carriage returns and line feeds only as pairs in that
        // order.
        if (data[i] == '\n')
        {
            EXPECT_TRUE (i > 0 && data[i - 1] == '\r') << "line feed without carriage return at byte " << i;
        }

        if (data[i] == '\r')
        {
            EXPECT_TRUE (i + 1 < size && data[i + 1] == '\n') << "lone carriage return at byte " << i;
        }
    }

    EXPECT_TRUE (bytes.toString().contains (juce::CharPointer_UTF8 ("path= \"caf\xc3\xa9.wav\"")));
}

TEST (PresetFileFor, IsNamedAfterTheFolderInsideIt)
{
    const auto base = juce::File::getSpecialLocation (juce::File::tempDirectory);

    // The second case shows that a dot in the folder name is not taken for an extension: Kit must
    // survive in the file name.
    EXPECT_EQ (presetFileFor (base.getChildFile ("Piano")), base.getChildFile ("Piano").getChildFile ("Piano.dspreset"));
    EXPECT_EQ (presetFileFor (base.getChildFile ("My.Kit")), base.getChildFile ("My.Kit").getChildFile ("My.Kit.dspreset"));
}
