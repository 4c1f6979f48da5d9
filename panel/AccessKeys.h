// The keys that press the panel's buttons wherever the focus is in the panel.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The access keys of the panel's buttons: Alt with a letter of the button's text, and F1 for
    Help. Nothing on screen shows them; screen readers are told each button's keys through
    the screen-reader module's key-binding property, which it serves as the button's key
    binding, written as GTK writes one ("<Alt>b", or "<Alt>h;;F1" with a shortcut beside the
    access key).
*/
class AccessKeys
{
public:
    /** Lets the keys press the button, and tells screen readers of them. */
    void add (juce::Button& button, std::vector<juce::KeyPress> keys, const juce::String& keyBinding);

    /** The button the key presses, or nullptr for none. */
    juce::Button* buttonFor (const juce::KeyPress& key) const;

private:
    struct Entry
    {
        juce::Component::SafePointer<juce::Button> button;
        std::vector<juce::KeyPress> keys;
    };

    std::vector<Entry> entries;
};
