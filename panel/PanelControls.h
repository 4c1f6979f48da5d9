// How the panel's controls are made: each added to the panel with its words, style and place.
#pragma once

#include "PanelTexts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace PanelControls
{
    /** A text button shown in the panel, its tooltip also its description, heard by the
        listener.
    */
    std::unique_ptr<juce::TextButton> addTextButton (juce::Component& panel,
                                                     juce::Button::Listener& listener,
                                                     const juce::String& name,
                                                     PanelTexts::ButtonWords words,
                                                     juce::Rectangle<int> bounds);

    /** The first-note selector shown in the panel: 0 to 127 in whole steps, a box on its left
        and two buttons, heard by the listener.
    */
    std::unique_ptr<juce::Slider> addStartKeySlider (juce::Component& panel, juce::Slider::Listener& listener);

    /** A caption shown in the panel in the panel's style; the panel places it as it resizes. */
    std::unique_ptr<juce::Label> addLabel (juce::Component& panel, std::unique_ptr<juce::Label> label);

    /** A link shown in the panel whose tooltip and description are its address; a click hands
        the address to openPage.
    */
    std::unique_ptr<juce::HyperlinkButton> addLink (juce::Component& panel,
                                                    const juce::String& text,
                                                    const juce::String& address,
                                                    juce::Rectangle<int> bounds,
                                                    std::function<void (const juce::URL&)> openPage);

    /** A painted line's text for screen readers, lying over the line in the panel. */
    std::unique_ptr<juce::Component> addPaintedLineText (juce::Component& panel, const juce::String& name, const juce::String& text, juce::Rectangle<int> area);
} // namespace PanelControls
