// The panel's fonts and the drawing of its lines of text.
#include "PanelLook.h"

namespace PanelLook
{
    namespace
    {
        /** The system's sans-serif face, regular, at the height. Made from a description, the
            one way to name a font that JUCE 7 has and JUCE 8 does not deprecate.
        */
        juce::Font makeTextFont (float height)
        {
            return juce::Font::fromString ("; " + juce::String (height) + " Regular");
        }

        /** The font of the lines the panel paints. */
        juce::Font lineFont()
        {
            return makeTextFont (20.0f);
        }

        /** The font of the panel's two labels. */
        juce::Font labelFont()
        {
            return makeTextFont (15.0f);
        }
    } // namespace

    void drawTextLine (juce::Graphics& g, const juce::String& line, juce::Colour colour, juce::Rectangle<int> area)
    {
        g.setColour (colour);
        g.setFont (lineFont());
        g.drawText (line, area.toFloat(), juce::Justification::centredLeft, true);
    }

    void styleLabel (juce::Label& label)
    {
        label.setFont (labelFont());
        label.setJustificationType (juce::Justification::centredLeft);
        label.setEditable (false, false, false);
    }
} // namespace PanelLook
