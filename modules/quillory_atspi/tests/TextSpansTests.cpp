/*
 * Checks how a text is cut into characters, words and lines around an offset, and how a range that
 * a client asks for is fitted to the text. Offsets count from 0 and a span's end is exclusive, so
 * neighbouring spans meet: 0 to 10, then 10 to 17. Two tables feed spanNear, one with lines that
 * end at newlines, the other with the line starts of a wrapped layout. The remaining tests cover
 * clampedSpan and the numbers by which AT-SPI names its units.
 */
#include <quillory_atspi/model/TextSpans.h>

#include <gtest/gtest.h>

using quillory::atspi::SpanPosition;
using quillory::atspi::TextSpan;
using quillory::atspi::TextUnit;

namespace
{
    struct SpanCase
    {
        const char* text;
        // May equal the text's length, where a caret can stand after the last character, or lie
        // outside the text altogether.
        int offset;
        TextUnit unit;
        SpanPosition position;
        TextSpan expected;
    };

    // The instances are named by number only, so this is what tells which row has failed.
    std::ostream& operator<< (std::ostream& out, const SpanCase& c)
    {
        return out << "\"" << c.text << "\" at " << c.offset << ", unit " << (int) c.unit << ", position " << (int) c.position;
    }

    class Spans : public testing::TestWithParam<SpanCase>
    {
    };

    // "Quillory. Please browse\nto a folder" is laid out so: "Quillory. " 0-10,
    // "Please " 10-17, "browse\n" 17-24, "to " 24-27, "a " 27-29, "folder" 29-35.
    const char* const message = "Quillory. Please browse\nto a folder";

    // A word takes the blanks after it, and the first also those before it: "  two  " is 0 to 7.
    // With no unit before or after, the span is empty at that end of the text: 0 to 0, or 35 to
    // 35. At the text's length the last line is still found, 24 to 35, but after a final newline
    // it is an empty one, 4 to 4. An offset outside the text gives 0 to 0.
    const SpanCase spanCases[] = {
        { message, 0, TextUnit::character, SpanPosition::at, { 0, 1 } },
        { message, 5, TextUnit::character, SpanPosition::before, { 4, 5 } },
        { message, 5, TextUnit::character, SpanPosition::after, { 6, 7 } },
        { message, 12, TextUnit::word, SpanPosition::at, { 10, 17 } },
        { message, 16, TextUnit::word, SpanPosition::at, { 10, 17 } },
        { message, 12, TextUnit::word, SpanPosition::before, { 0, 10 } },
        { message, 12, TextUnit::word, SpanPosition::after, { 17, 24 } },
        { message, 3, TextUnit::word, SpanPosition::before, { 0, 0 } },
        { message, 30, TextUnit::word, SpanPosition::after, { 35, 35 } },
        { message, 3, TextUnit::line, SpanPosition::at, { 0, 24 } },
        { message, 23, TextUnit::line, SpanPosition::at, { 0, 24 } },
        { message, 24, TextUnit::line, SpanPosition::at, { 24, 35 } },
        { message, 30, TextUnit::line, SpanPosition::before, { 0, 24 } },
        { message, 3, TextUnit::line, SpanPosition::after, { 24, 35 } },
        { message, 35, TextUnit::line, SpanPosition::at, { 24, 35 } },
        { message, 35, TextUnit::line, SpanPosition::before, { 0, 24 } },
        { message, 35, TextUnit::line, SpanPosition::after, { 35, 35 } },
        { "72", 2, TextUnit::line, SpanPosition::at, { 0, 2 } },
        { "one\n", 4, TextUnit::line, SpanPosition::at, { 4, 4 } },
        { "one\n", 4, TextUnit::line, SpanPosition::before, { 0, 4 } },
        { "  two  words", 0, TextUnit::word, SpanPosition::at, { 0, 7 } },
        { "  two  words", 3, TextUnit::word, SpanPosition::at, { 0, 7 } },
        { "", 0, TextUnit::word, SpanPosition::at, { 0, 0 } },
        { "abc", -1, TextUnit::character, SpanPosition::at, { 0, 0 } },
        { "abc", 4, TextUnit::character, SpanPosition::at, { 0, 0 } },
    };
} // namespace

TEST_P (Spans, AreTheUnitAtBeforeOrAfterTheOffset)
{
    const auto& c = GetParam();
    const auto span = quillory::atspi::spanNear (juce::String::fromUTF8 (c.text), c.offset, c.unit, c.position);
    EXPECT_EQ (span.start, c.expected.start);
    EXPECT_EQ (span.end, c.expected.end);
}

INSTANTIATE_TEST_SUITE_P (Text, Spans, testing::ValuesIn (spanCases));

TEST (TextRange, AnEndOfMinusOneOrPastTheEndIsTheEndAndTheStartStaysWithinIt)
{
    const juce::String text ("(No folder defined)");
    // The text has 19 characters. The brackets around the expected span are needed, as the macro
    // would otherwise split its arguments at the comma inside the braces.
    EXPECT_EQ (quillory::atspi::clampedSpan (text, 0, -1), (TextSpan { 0, 19 }));
    EXPECT_EQ (quillory::atspi::clampedSpan (text, 4, 10), (TextSpan { 4, 10 }));
    EXPECT_EQ (quillory::atspi::clampedSpan (text, 4, 100), (TextSpan { 4, 19 }));
    EXPECT_EQ (quillory::atspi::clampedSpan (text, -3, 2), (TextSpan { 0, 2 }));
    // A start beyond the end is pulled back to it, which leaves an empty span; the two are not
    // swapped.
    EXPECT_EQ (quillory::atspi::clampedSpan (text, 12, 5), (TextSpan { 5, 5 }));
}

TEST (TextUnits, BoundaryTypesAndGranularitiesMapToCharactersWordsAndLines)
{
    // AT-SPI's boundary types: CHAR, WORD_START, WORD_END, SENTENCE_START, SENTENCE_END,
    // LINE_START, LINE_END; its granularities: CHAR, WORD, SENTENCE, LINE, PARAGRAPH.
    const TextUnit boundaries[] = { TextUnit::character, TextUnit::word, TextUnit::word, TextUnit::line, TextUnit::line, TextUnit::line, TextUnit::line };
    // Sentences and paragraphs have no unit of their own and are read as lines.
    const TextUnit granularities[] = { TextUnit::character, TextUnit::word, TextUnit::line, TextUnit::line, TextUnit::line };

    // The limit has to match the array's length, here and in the loop below.
    for (std::uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ (quillory::atspi::unitOfBoundary (i), boundaries[i]) << "boundary type " << i;

    for (std::uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ (quillory::atspi::unitOfGranularity (i), granularities[i]) << "granularity " << i;
}

namespace
{
    // "Please browse to a folder" wrapped after "browse ": lines 0-14 and 14-25.
    const quillory::atspi::LineStarts wrapped { 0, 14 };

    struct LaidOutLineCase
    {
        int offset;
        SpanPosition position;
        TextSpan expected;
    };

    std::ostream& operator<< (std::ostream& out, const LaidOutLineCase& c)
    {
        return out << "line at " << c.offset << ", position " << (int) c.position;
    }

    class LaidOutLines : public testing::TestWithParam<LaidOutLineCase>
    {
    };

    // Offset 13 is the blank after "browse" and still in the first line; 14 begins the second. The
    // text's length, 25, belongs to the last line.
    const LaidOutLineCase laidOutLineCases[] = {
        { 3, SpanPosition::at, { 0, 14 } },
        { 13, SpanPosition::at, { 0, 14 } },
        { 14, SpanPosition::at, { 14, 25 } },
        { 25, SpanPosition::at, { 14, 25 } },
        { 20, SpanPosition::before, { 0, 14 } },
        { 3, SpanPosition::before, { 0, 0 } },
        { 2, SpanPosition::after, { 14, 25 } },
        { 20, SpanPosition::after, { 25, 25 } },
    };
} // namespace

TEST_P (LaidOutLines, AreTheLinesTheTextWasWrappedIn)
{
    const auto& c = GetParam();
    // The text has no newline, so the two lines can come only from the line starts passed in.
    const auto span = quillory::atspi::spanNear ("Please browse to a folder", c.offset, TextUnit::line, c.position, wrapped);
    EXPECT_EQ (span.start, c.expected.start);
    EXPECT_EQ (span.end, c.expected.end);
}

INSTANTIATE_TEST_SUITE_P (Text, LaidOutLines, testing::ValuesIn (laidOutLineCases));
