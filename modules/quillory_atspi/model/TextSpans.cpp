#include "TextSpans.h"

namespace quillory::atspi
{
    namespace
    {
        bool isBlank (juce::juce_wchar c)
        {
            return juce::CharacterFunctions::isWhitespace (c);
        }

        /** The unit holding the character at offset (0 <= offset < length). */
        TextSpan spanAt (const juce::String& text, int offset, TextUnit unit)
        {
            const auto length = text.length();

            if (unit == TextUnit::character)
                return { offset, offset + 1 };

            if (unit == TextUnit::line)
            {
                auto start = offset;

                while (start > 0 && text[start - 1] != '\n')
                    --start;

                auto end = offset;

                while (end < length && text[end] != '\n')
                    ++end;

                return { start, juce::jmin (end + 1, length) };
            }

            // A word and the blanks after it; blanks before the first word go with it.
            auto start = offset;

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

        if (end < 0 || end > length)
            end = length;

        start = juce::jlimit (0, end, start);
        return { start, end };
    }

    TextSpan spanNear (const juce::String& text, int offset, TextUnit unit, SpanPosition position)
    {
        const auto length = text.length();

        if (length == 0 || offset < 0 || offset > length)
            return {};

        if (offset == length)
        {
            if (position != SpanPosition::before)
                return { length, length };

            return spanAt (text, length - 1, unit);
        }

        const auto at = spanAt (text, offset, unit);

        if (position == SpanPosition::at)
            return at;

        if (position == SpanPosition::before)
            return at.start > 0 ? spanAt (text, at.start - 1, unit) : TextSpan { 0, 0 };

        return at.end < length ? spanAt (text, at.end, unit) : TextSpan { length, length };
    }
} // namespace quillory::atspi
