#include "TestDisplay.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
    testsupport::VirtualDisplay* runningDisplay = nullptr;
}

testsupport::VirtualDisplay* atspitest::testDisplay()
{
    return runningDisplay;
}

// The module serves JUCE's components on JUCE's message thread: the tests run on that thread,
// with JUCE's GUI state and a display of their own, so that windows can be shown and focused.
int main (int argc, char** argv)
{
    testsupport::VirtualDisplay display;

    if (display.isRunning())
    {
        setenv ("DISPLAY", display.name().c_str(), 1);
        runningDisplay = &display;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
