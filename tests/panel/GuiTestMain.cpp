#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// Components need JUCE's GUI state and a message manager on this thread.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
