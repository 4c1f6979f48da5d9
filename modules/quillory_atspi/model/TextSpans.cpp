/*
 * Finds the stretch of text a client asks for, as a half-open range of character offsets. Control
 * enters at spanNear, which deals with offsets at or outside the text's ends and then has spanAt
 * find the unit around one character. Neighbours are found by calling spanAt again on the
 * character just outside the first range. Lines come from laidOutLineAt when line starts are
 * given. Nothing is kept between calls.
 */
#include "TextSpans.h"

#include <algorithm>

namespace quillory::atspi
{
    namespace
    {
        bool isBlank (juce::juce_wchar c)
        {
            return juce::CharacterFunctions::isWhitespace (c);
        }

        // The starts must be in ascending order, since they are searched by halves. With starts 0,
        // 5, 9 and length 12, offset 5 gives [5, 9) and offset 10 gives [9, 12).
        TextSpan laidOutLineAt (int length, int offset, const LineStarts& lineStarts)
        {
            const auto next = std::upper_bound (lineStarts.begin(), lineStarts.end(), offset);
            const auto start = next == lineStarts.begin() ? 0 : *(next - 1);
            // Starts beyond the text are pulled back to its length, so the range stays inside the
            // text.
            return { juce::jlimit (0, length, start), next == lineStarts.end() ? length : juce::jlimit (0, length, *next) };
        }

        /** The unit holding the character at offset (0 <= offset < length). */
        TextSpan spanAt (const juce::String& text, int offset, TextUnit unit, const LineStarts& lineStarts)
        {
            const auto length = text.length();

            if (unit == TextUnit::character)
                return { offset, offset + 1 };

            if (unit == TextUnit::line && ! lineStarts.empty())
                return laidOutLineAt (length, offset, lineStarts);

            if (unit == TextUnit::line)
            {
                auto start = offset;

                while (start > 0 && text[start - 1] != '\n')
                    --start;

                auto end = offset;

                while (end < length && text[end] != '\n')
                    ++end;

                // Takes in the line feed where there is one: in "ab\ncd", offset 2 gives [0, 3),
                // while offset 3 gives [3, 5).
                return { start, juce::jmin (end + 1, length) };
            }

            // A word and the blanks after it; blanks before the first word go with it.
            auto start = offset;

            // From a blank, steps back to the word it trails: in "ab  cd", offset 3 moves to the
            // b, then to 0, and the range becomes [0, 4).
            while (start > 0 && isBlank (text[start]))
                --start;

            while (start > 0 && ! isBlank (text[start - 1]))
                --start;

            if (text.substring (0, start).trim().isEmpty())
                start = 0;

            auto end = start;

            while (end < length && isBlank (text[end]))
                ++end;

            while (end < length && ! isBlank (text[end]))
                ++end;

            while (end < length && isBlank (text[end]))
                ++end;

            return { start, end };
        }
    } // namespace

    // Values above 4 are also taken as lines.
    TextUnit unitOfBoundary (std::uint32_t boundaryType)
    {
        // CHAR, WORD_START, WORD_END, SENTENCE_START, SENTENCE_END, LINE_START, LINE_END
        return boundaryType == 0 ? TextUnit::character : boundaryType <= 2 ? TextUnit::word
                                                                           : TextUnit::line;
    }

    TextUnit unitOfGranularity (std::uint32_t granularity)
    {
        // CHAR, WORD, SENTENCE, LINE, PARAGRAPH
        return granularity == 0 ? TextUnit::character : granularity == 1 ? TextUnit::word
                                                                         : TextUnit::line;
    }

    TextSpan clampedSpan (const juce::String& text, int start, int end)
    {
        const auto length = text.length();

        // The end is settled first because it bounds the start: start 4 and end 2 give the empty
        // [2, 2).
        if (end < 0 || end > length)
            end = length;

        start = juce::jlimit (0, end, start);
        return { start, end };
    }

    TextSpan spanNear (const juce::String& text, int offset, TextUnit unit, SpanPosition position, const LineStarts& lineStarts)
    {
        const auto length = text.length();

        if (length == 0 || offset < 0 || offset > length)
            return {};

        // A caret after the last character is on the last line, as long as no line feed
        // has begun a new, empty one.
        if (offset == length && unit == TextUnit::line && text[length - 1] != '\n')
            offset = length - 1;

        // No character sits here to be held by a unit, so only the one before can have any length.
        if (offset == length)
        {
            if (position != SpanPosition::before)
                return { length, length };

            return spanAt (text, length - 1, unit, lineStarts);
        }

        const auto at = spanAt (text, offset, unit, lineStarts);

        if (position == SpanPosition::at)
            return at;

        if (position == SpanPosition::before)
            return at.start > 0 ? spanAt (text, at.start - 1, unit, lineStarts) : TextSpan { 0, 0 };

        return at.end < length ? spanAt (text, at.end, unit, lineStarts) : TextSpan { length, length };
    }
} // namespace quillory::atspi
