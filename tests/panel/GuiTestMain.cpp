#include "VirtualDisplay.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

// Components need JUCE's GUI state and a message manager on this thread, and a display of
// the tests' own, so that a panel can be put on screen to take the keyboard focus.
int main (int argc, char** argv)
{
    testsupport::VirtualDisplay display;

    if (display.isRunning())
        setenv ("DISPLAY", display.name().c_str(), 1);

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
