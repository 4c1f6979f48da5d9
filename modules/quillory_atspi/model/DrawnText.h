#pragma once

#include "TextSpans.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

/** A text laid out as its component draws it: where each character is and where each line
    begins, found by painting the component into a context that only notes the glyphs drawn.
    Whatever font, width, justification and wrapping the component or its look and feel
    chose, the characters are where they are seen.
*/
namespace quillory::atspi
{
    /** A glyph as it was drawn: its number in its font and where its baseline begins, in
        the painted component's own coordinates.
    */
    struct DrawnGlyph
    {
        int glyph = 0;
        juce::Font font;
        juce::Point<float> baseline;
    };

    /** Every glyph the component's paint method draws, in the order it draws them. */
    std::vector<DrawnGlyph> glyphsDrawnBy (juce::Component& component);

    struct LaidOutText
    {
        /** A box for each character, in the painted component's coordinates. */
        std::vector<juce::Rectangle<float>> characters;

        /** Where each line begins, the first at 0; a line takes the blanks that end it. */
        LineStarts lineStarts;
    };

    /** The text matched with the glyphs drawn for it; nothing when they do not spell it.
        A blank is given the room up to the next character on its line.
    */
    std::optional<LaidOutText> layOut (const juce::String& text, const std::vector<DrawnGlyph>& glyphs);

    /** The handler's text (its Text interface's) as it is seen on the screen, in the
        handler's component's coordinates: a label's, or a message box's message, which the
        box draws itself. Nothing for a text drawn in any other way.
    */
    std::optional<LaidOutText> laidOutTextOf (const juce::AccessibilityHandler& handler);
} // namespace quillory::atspi
