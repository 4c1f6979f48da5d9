// What the window system says of each window, read once while a batch of calls is answered.

#include "TestWindow.h"

#include <quillory_atspi/model/WindowStates.h>

#include <gtest/gtest.h>

#include <optional>

using atspitest::TestWindow;

namespace
{
    class WindowStates : public testing::Test
    {
    protected:
        void SetUp() override
        {
            hiddenParent.addChildComponent (insideHidden);
            insideHidden.setVisible (true);

            for (auto* child : { &shown, &hidden, &hiddenParent })
                window.addChildComponent (child);

            shown.setVisible (true);
        }

        TestWindow window { "Window states" };
        juce::Component shown, hidden, hiddenParent, insideHidden, offDesktop;
    };
} // namespace

TEST_F (WindowStates, ShowingIsAsJuceTellsItWithReadsKeptOrNot)
{
    juce::Component* const components[] = { &window, &shown, &hidden, &hiddenParent, &insideHidden, &offDesktop };

    for (const auto keepReads : { false, true })
    {
        std::optional<quillory::atspi::WindowStateReads> reads;

        if (keepReads)
            reads.emplace();

        for (auto* component : components)
            EXPECT_EQ (quillory::atspi::isShowingOnScreen (*component), component->isShowing()) << keepReads;
    }
}

TEST_F (WindowStates, AWindowsFocusIsReadOncePerBatchUntilForgotten)
{
    ASSERT_TRUE (window.takeFocus());
    auto& peer = *window.getPeer();

    quillory::atspi::WindowStateReads reads;
    EXPECT_TRUE (quillory::atspi::isWindowFocused (peer));

    // Another window takes the focus while the batch is answered: the batch is answered as of
    // its first read.
    TestWindow other { "Other", { 600, 80, 200, 200 } };
    ASSERT_TRUE (other.takeFocus());
    ASSERT_FALSE (peer.isFocused());
    EXPECT_TRUE (quillory::atspi::isWindowFocused (peer));

    // A change (an accessibility event) starts afresh.
    quillory::atspi::forgetWindowStates();
    EXPECT_FALSE (quillory::atspi::isWindowFocused (peer));
}

TEST_F (WindowStates, OutsideABatchEveryReadAsksTheWindowSystem)
{
    ASSERT_TRUE (window.takeFocus());
    auto& peer = *window.getPeer();
    EXPECT_TRUE (quillory::atspi::isWindowFocused (peer));

    {
        quillory::atspi::WindowStateReads reads;
        EXPECT_TRUE (quillory::atspi::isWindowFocused (peer));
    }

    TestWindow other { "Other", { 600, 80, 200, 200 } };
    ASSERT_TRUE (other.takeFocus());
    EXPECT_FALSE (quillory::atspi::isWindowFocused (peer));
}
