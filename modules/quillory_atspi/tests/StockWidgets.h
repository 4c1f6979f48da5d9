#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <stdexcept>

/** JUCE's stock widgets as an application sets them up, each with something to read. */
namespace atspitest::stockwidgets
{
    inline std::unique_ptr<juce::Component> makeStayingButton()
    {
        auto button = std::make_unique<juce::TextButton> ("Mute");
        button->setClickingTogglesState (true);
        button->setToggleState (true, juce::dontSendNotification);
        return button;
    }

    inline std::unique_ptr<juce::Component> makeToggle (bool checked)
    {
        auto toggle = std::make_unique<juce::ToggleButton> ("Loop");
        toggle->setToggleState (checked, juce::dontSendNotification);
        return toggle;
    }

    /** Two radio buttons in a group of their own, the second chosen. */
    class RadioGroup : public juce::Component
    {
    public:
        RadioGroup()
        {
            for (auto* button : { &mono, &stereo })
            {
                button->setRadioGroupId (1);
                addAndMakeVisible (button);
            }

            stereo.setToggleState (true, juce::dontSendNotification);
        }

        void resized() override
        {
            mono.setBounds (0, 0, 120, 24);
            stereo.setBounds (0, 30, 120, 24);
        }

        juce::ToggleButton mono { "Mono" }, stereo { "Stereo" };
    };

    // JUCE's sliders take no keyboard focus unless told to: Tab never reaches them, so they are
    // not focusable to a client either.
    inline std::unique_ptr<juce::Component> makeSlider (juce::Slider::SliderStyle style, const char* title)
    {
        auto slider = std::make_unique<juce::Slider> (style, juce::Slider::TextBoxRight);
        slider->setRange (0.0, 127.0, 1.0);
        slider->setValue (60.0, juce::dontSendNotification);
        slider->setTitle (title);
        return slider;
    }

    inline std::unique_ptr<juce::Component> makeEditor (bool multiLine, bool readOnly, juce::juce_wchar passwordCharacter, const char* text)
    {
        auto editor = std::make_unique<juce::TextEditor> ("editor", passwordCharacter);
        editor->setMultiLine (multiLine);
        editor->setReadOnly (readOnly);
        editor->setText (text, false);
        return editor;
    }

    inline std::unique_ptr<juce::Component> makeComboBox()
    {
        auto box = std::make_unique<juce::ComboBox> ("Instrument");
        box->addItem ("Piano", 1);
        box->addItem ("Organ", 2);
        box->setSelectedId (2, juce::dontSendNotification);
        return box;
    }

    inline std::unique_ptr<juce::Component> makeEditableLabel()
    {
        auto label = std::make_unique<juce::Label> ("noteName", "C3");
        label->setEditable (true);
        return label;
    }

    inline std::unique_ptr<juce::Component> makeAlert()
    {
        auto alert = std::make_unique<juce::AlertWindow> ("Export", "The preset was written.", juce::MessageBoxIconType::InfoIcon);
        alert->addButton ("OK", 1);
        return alert;
    }

    /** The label in which JUCE gives an alert window's message to screen readers. */
    inline juce::Component& messageLabelOf (juce::Component& alert)
    {
        for (auto* child : alert.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return *label;

        throw std::runtime_error ("the alert window holds no label");
    }

    /** A label whose handler gives its text as a value and has no title, as an application
        makes one that tells screen readers of each new text.
    */
    class UntitledLabel : public juce::Label
    {
    public:
        UntitledLabel()
            : juce::Label ("folder", "(No folder defined)")
        {
        }

        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
        {
            return std::make_unique<juce::AccessibilityHandler> (*this,
                                                                 juce::AccessibilityRole::label,
                                                                 juce::AccessibilityActions {},
                                                                 juce::AccessibilityHandler::Interfaces { std::make_unique<TextValue> (*this) });
        }

    private:
        struct TextValue : public juce::AccessibilityTextValueInterface
        {
            explicit TextValue (juce::Label& labelToRead)
                : label (labelToRead)
            {
            }

            bool isReadOnly() const override { return true; }
            juce::String getCurrentValueAsString() const override { return label.getText(); }
            void setValueAsString (const juce::String&) override {}

            juce::Label& label;
        };
    };

    inline std::unique_ptr<juce::Component> makeUntitledLabel() { return std::make_unique<UntitledLabel>(); }
} // namespace atspitest::stockwidgets
