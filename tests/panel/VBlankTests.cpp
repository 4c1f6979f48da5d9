// A window's vblank timer as the project's patches leave it: it runs while a repaint waits or a
// VBlankAttachment listens, and the window sleeps between.

#include "MessageLoop.h"
#include "ThreadSleep.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <unistd.h>

namespace
{
    // Filling the whole area keeps the promise that `setOpaque (true)` makes in SetUp, and the
    // count lets a test tell one picture from the next.
    struct CountedPaints : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::black);
            ++paints;
        }

        int paints = 0;
    };

    /** Whether no timer of JUCE's is due: the window's vblank timer among them. */
    bool noTimerIsDue()
    {
        // No timer thread found counts as not idle, so a wait on this keeps running the loop until
        // the thread can be seen waiting without a deadline.
        const auto thread = testsupport::juceTimerThreadOf (getpid());
        return thread.has_value() && thread->waitsWithoutDeadline;
    }

    class IdleWindow : public testing::Test
    {
    protected:
        void SetUp() override
        {
            window.setOpaque (true);
            window.setSize (120, 80);
            window.addToDesktop (0);
            window.setVisible (true);

            // Waiting for both the first paint and the idle timer gives each test a quiet start: a
            // paint left over from opening the window can't pass for the one a test asks for. A
            // failure here is fatal, so the test body is then skipped.
            ASSERT_TRUE (paneltest::runLoopUntil ([this]
                                                  {
                                                      return window.paints > 0 && noTimerIsDue();
                                                  }))
                << "the window never went idle after its first picture";
        }

        CountedPaints window;
    };
} // namespace

TEST_F (IdleWindow, PaintsARepaintAndGoesIdleAgain)
{
    const auto paintsBefore = window.paints;
    window.repaint();

    EXPECT_TRUE (paneltest::runLoopUntil ([&]
                                          {
                                              return window.paints > paintsBefore;
                                          }));
    EXPECT_TRUE (paneltest::runLoopUntil (noTimerIsDue));
}

TEST_F (IdleWindow, CallsAVBlankAttachmentWhileItListensAndGoesIdleOnceItIsGone)
{
    int calls = 0;
    auto attachment = std::make_unique<juce::VBlankAttachment> (&window, [&calls]
                                                                {
                                                                    ++calls;
                                                                });

    // No repaint is requested here, so three calls show that the listener alone keeps the timer
    // going beyond a single tick.
    EXPECT_TRUE (paneltest::runLoopUntil ([&]
                                          {
                                              return calls >= 3;
                                          }));

    // Destroying the attachment ends the listening while the window stays open, so the idle state
    // that follows is due to that alone.
    attachment.reset();
    EXPECT_TRUE (paneltest::runLoopUntil (noTimerIsDue));
}
