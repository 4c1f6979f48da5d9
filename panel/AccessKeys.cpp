// The panel's access keys: which button each key presses, and what screen readers are told.
#include "AccessKeys.h"

#include <quillory_atspi/quillory_atspi.h>

#include <algorithm>

void AccessKeys::add (juce::Button& button, std::vector<juce::KeyPress> keys, const juce::String& keyBinding)
{
    button.getProperties().set (quillory::atspi::keyBindingProperty, keyBinding);
    entries.push_back ({ &button, std::move (keys) });
}

juce::Button* AccessKeys::buttonFor (const juce::KeyPress& key) const
{
    for (const auto& entry : entries)
        if (std::find (entry.keys.begin(), entry.keys.end(), key) != entry.keys.end())
            return entry.button.getComponent();

    return nullptr;
}
