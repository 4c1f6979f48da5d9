// The panel's look: its colours, its fonts and how it draws a line of text.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace PanelLook
{
    /** Black, behind everything. */
    inline const juce::Colour background { 0xff000000 };

    /** White, of the heading and the copyright notice. */
    inline const juce::Colour text { 0xffffffff };

    /** The light blue of the promotional line and of the focus outline: more than 10:1
        against the black panel.
    */
    inline const juce::Colour lightBlue { 0xff00c4ff };

    /** Draws one line of text, left-aligned and centred from top to bottom in its area, cut
        short with an ellipsis when it is wider.
    */
    void drawTextLine (juce::Graphics& g, const juce::String& line, juce::Colour colour, juce::Rectangle<int> area);

    /** Gives one of the panel's labels its font and alignment, and keeps the user from
        editing it.
    */
    void styleLabel (juce::Label& label);
} // namespace PanelLook
