/*
 * Pins the template's length, characters and line layout, which the document tests rely on through
 * fixed line indexes. Lines are split at line feeds and counted from zero, so 27 line feeds give
 * 28 entries.
 */
#include "PresetTemplate.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
    juce::StringArray templateLines()
    {
        juce::StringArray lines;
        lines.addTokens (presetTemplateText, "\n", {});
        return lines;
    }
} // namespace

TEST (PresetTemplate, HasItsExactLengthAndLineCountInPlainAscii)
{
    const juce::String text (presetTemplateText);

    EXPECT_EQ (text.length(), 2187);
    // Equal byte and character counts mean that no character takes more than one byte.
    EXPECT_EQ (std::strlen (presetTemplateText), 2187u);
    EXPECT_EQ (templateLines().size(), 28);
    EXPECT_FALSE (text.containsAnyOf ("\r\t"));
    EXPECT_TRUE (text.containsOnly (juce::String::charToString (' ') + "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~\n"));
}

TEST (PresetTemplate, HoldsOneClosingGroupsTagAfterAnEmptyLine)
{
    const juce::String text (presetTemplateText);
    const auto lines = templateLines();

    // First and last position agree when the tag occurs once, but also when it is absent; the next
    // check rules that out.
    EXPECT_EQ (text.indexOf ("</groups>"), text.lastIndexOf ("</groups>"));
    EXPECT_EQ (lines[21], "  </groups>");
    EXPECT_EQ (lines[20], "");
}

TEST (PresetTemplate, EndsWithTwoBlanksAfterTheLastLineFeed)
{
    const juce::String text (presetTemplateText);

    EXPECT_TRUE (text.endsWith ("</effects>\n  "));
    EXPECT_EQ (templateLines()[27], "  ");
}

TEST (PresetTemplate, OnlyTheFirstAndEmptyLinesAreUnindentedAndNoLineHasTrailingBlanks)
{
    const auto lines = templateLines();

    // The last line is left out because it consists of two blanks and would fail the
    // trailing-blank check.
    for (int i = 0; i < lines.size() - 1; ++i)
    {
        SCOPED_TRACE ("template line " + std::to_string (i + 1));
        const bool unindented = ! lines[i].startsWithChar (' ');

        EXPECT_EQ (unindented, i == 0 || i == 20);
        EXPECT_FALSE (lines[i].endsWithChar (' '));
    }
}
