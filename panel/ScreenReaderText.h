// The texts screen readers read as read-only values: the folder label and the painted lines.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The folder label, which a screen reader reads as the text it shows, "(No folder defined)"
    or the path, given as its value and told whenever it changes.
*/
class FolderLabel : public juce::Label
{
public:
    FolderLabel();

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** Called whenever the label shows another text. */
    std::function<void()> onTextShown;

protected:
    void textWasChanged() override;
};

/** A line of text the panel paints, offered to screen readers as a label lying exactly over
    it, so that reading the whole window and reviewing it line by line reach it. It paints
    nothing and takes neither clicks nor the keyboard focus: the panel looks and works as it
    would without it.
*/
class PaintedLineText : public juce::Component
{
public:
    PaintedLineText (const juce::String& name, const juce::String& paintedText, juce::Rectangle<int> paintedArea);

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    const juce::String& getText() const noexcept { return text; }

private:
    juce::String text;
};
