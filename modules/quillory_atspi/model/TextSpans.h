#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** The pieces of a text AT-SPI's Text interface asks for: a character, word or line at,
    before or after an offset. Offsets count characters (code points), as AT-SPI's do.
*/
namespace quillory::atspi
{
    struct TextSpan
    {
        int start = 0;
        int end = 0;

        bool operator== (const TextSpan& other) const { return start == other.start && end == other.end; }
    };

    enum class TextUnit
    {
        character,
        word,
        line
    };

    enum class SpanPosition
    {
        before,
        at,
        after
    };

    /** The unit of an AT-SPI boundary type (GetTextAtOffset) or granularity
        (GetStringAtOffset); sentences and paragraphs are taken as lines.
    */
    TextUnit unitOfBoundary (std::uint32_t boundaryType);
    TextUnit unitOfGranularity (std::uint32_t granularity);

    /** [start, end) within the text; an end of -1 (or past the end) means the end. */
    TextSpan clampedSpan (const juce::String& text, int start, int end);

    /** Where each of a text's lines begins, in order, the first at 0. */
    using LineStarts = std::vector<int>;

    /** The unit that holds the offset, or the one just before or after it; empty beyond the
        text's ends. A word takes the blanks after it, a line its line feed. Lines are those
        the text was laid out in where given, else those its line feeds end. The end of the
        text lies on its last line, unless a line feed ends it.
    */
    TextSpan spanNear (const juce::String& text, int offset, TextUnit unit, SpanPosition position, const LineStarts& lineStarts = {});
} // namespace quillory::atspi
