// The panel's kinds of control, each made and added to the panel in one call.
#include "PanelControls.h"

#include "PanelDesktop.h"
#include "PanelLayout.h"
#include "PanelLook.h"
#include "ScreenReaderText.h"

namespace PanelControls
{
    // The caller gets the only ownership. The panel keeps a plain pointer to its child and the
    // button one to its listener, so the caller must hold the result for as long as the button is
    // to stay in the panel, and the listener must outlive the button's clicks.
    std::unique_ptr<juce::TextButton> addTextButton (juce::Component& panel,
                                                     juce::Button::Listener& listener,
                                                     const juce::String& name,
                                                     PanelTexts::ButtonWords words,
                                                     juce::Rectangle<int> bounds)
    {
        const auto tooltip = TRANS (words.tooltip);
        auto button = std::make_unique<juce::TextButton> (name);
        panel.addAndMakeVisible (button.get());
        button->setTooltip (tooltip);
        button->setDescription (tooltip);
        // A TextButton first shows its component name as its text; this puts the translated words
        // in its place and leaves the name as it was.
        button->setButtonText (TRANS (words.text));
        button->addListener (&listener);
        button->setBounds (bounds);
        return button;
    }

    std::unique_ptr<juce::Slider> addStartKeySlider (juce::Component& panel, juce::Slider::Listener& listener)
    {
        auto slider = std::make_unique<juce::Slider> ("sliderStartKey");
        panel.addAndMakeVisible (slider.get());
        slider->setTooltip (TRANS (PanelTexts::startKeyTooltip));
        slider->setTitle (TRANS (PanelTexts::startKeyName));
        slider->setDescription (TRANS (PanelTexts::startKeyTooltip));
        // The range and style are set before the listener is added, so nothing done here can reach
        // the listener as a change of value.
        slider->setRange (0, 127, 1);
        slider->setSliderStyle (juce::Slider::IncDecButtons);
        // The false leaves the box open to typing. Its 80 pixels of the slider's 128 leave 48 for
        // the two buttons.
        slider->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 80, 20);
        slider->addListener (&listener);
        slider->setBounds (PanelLayout::startKeySlider);
        return slider;
    }

    // Takes the label over, adds it and hands the same object back, so the label must not be null.
    // Its text stays as the caller set it, and no bounds are given here.
    std::unique_ptr<juce::Label> addLabel (juce::Component& panel, std::unique_ptr<juce::Label> label)
    {
        panel.addAndMakeVisible (label.get());
        PanelLook::styleLabel (*label);
        return label;
    }

    std::unique_ptr<juce::HyperlinkButton> addLink (juce::Component& panel,
                                                    const juce::String& text,
                                                    const juce::String& address,
                                                    juce::Rectangle<int> bounds,
                                                    std::function<void (const juce::URL&)> openPage)
    {
        // Made as a DesktopLink but returned as its base class: the overridden click still runs,
        // so the page opens through openPage, which must hold a callable function.
        auto link = std::make_unique<DesktopLink> (text, juce::URL (address), std::move (openPage));
        panel.addAndMakeVisible (link.get());
        link->setTooltip (TRANS (address));
        link->setDescription (TRANS (address));
        // Unlike the address above, the text is used as it comes, so a caller that wants it
        // translated must do that first.
        link->setButtonText (text);
        link->setBounds (bounds);
        return link;
    }

    std::unique_ptr<juce::Component> addPaintedLineText (juce::Component& panel, const juce::String& name, const juce::String& text, juce::Rectangle<int> area)
    {
        // The area goes to the line's constructor, which is why no setBounds follows as it does
        // for the other controls.
        auto line = std::make_unique<PaintedLineText> (name, text, area);
        panel.addAndMakeVisible (line.get());
        return line;
    }
} // namespace PanelControls
