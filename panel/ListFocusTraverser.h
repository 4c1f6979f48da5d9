// The panel's focus traverser: Tab and Shift+Tab along a fixed list of controls.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Tab and Shift+Tab visit a fixed list of controls, wrapping round at either end. */
class ListFocusTraverser : public juce::ComponentTraverser
{
public:
    explicit ListFocusTraverser (std::vector<juce::Component*> stopsInOrder);

    juce::Component* getDefaultComponent (juce::Component* parent) override;
    juce::Component* getNextComponent (juce::Component* current) override;
    juce::Component* getPreviousComponent (juce::Component* current) override;
    std::vector<juce::Component*> getAllComponents (juce::Component* parent) override;

private:
    juce::Component* step (juce::Component* current, int direction) const;

    std::vector<juce::Component*> stops;
};
