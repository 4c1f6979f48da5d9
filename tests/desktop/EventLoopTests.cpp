// JUCE's Linux event loop with a modal loop run from inside one of its callbacks, as the
// folder chooser and every message box run theirs.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace
{
    /** A pipe with a byte waiting in it, so that its read end is ready. */
    struct ReadyPipe
    {
        ReadyPipe()
        {
            EXPECT_EQ (pipe2 (ends.data(), O_NONBLOCK), 0);
            EXPECT_EQ (write (ends[1], "x", 1), 1);
        }

        ~ReadyPipe()
        {
            close (ends[0]);
            close (ends[1]);
        }

        /** Whether there was a byte to take: a turn that began before a modal loop took it
            may still call its callback once the modal loop is over.
        */
        bool take() const
        {
            char byte = 0;
            return read (ends[0], &byte, 1) == 1;
        }

        std::array<int, 2> ends {};
    };
} // namespace

TEST (EventLoop, AModalLoopRunFromACallbackLeavesTheRestOfThatTurnAsItWas)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto* messages = juce::MessageManager::getInstance();

    // Two descriptors ready in one turn; the first runs a modal loop in which many more are
    // ready, more than the turn before had room for.
    ReadyPipe first, second;
    std::vector<std::unique_ptr<ReadyPipe>> inner;
    int innerCalls = 0, firstCalls = 0, secondCalls = 0;
    std::vector<std::vector<unsigned char>> scribbles;
    scribbles.reserve (256);

    for (int i = 0; i < 64; ++i)
        inner.push_back (std::make_unique<ReadyPipe>());

    const auto takeSecond = [&] (int)
    {
        if (second.take())
            ++secondCalls;
    };

    juce::LinuxEventLoop::registerFdCallback (first.ends[0], [&] (int)
                                              {
                                                  if (! first.take())
                                                      return;

                                                  ++firstCalls;

                                                  // What a connection does when it watches for other events: the
                                                  // callback of a descriptor already ready this turn is replaced.
                                                  juce::LinuxEventLoop::unregisterFdCallback (second.ends[0]);
                                                  juce::LinuxEventLoop::registerFdCallback (second.ends[0], takeSecond);

                                                  for (auto& pipe : inner)
                                                      juce::LinuxEventLoop::registerFdCallback (pipe->ends[0], [&innerCalls, p = pipe.get()] (int)
                                                                                                {
                                                                                                    if (p->take())
                                                                                                        ++innerCalls;
                                                                                                });

                                                  for (int turn = 0; turn < 200 && innerCalls < 64; ++turn)
                                                      messages->runDispatchLoopUntil (5);

                                                  // Memory freed meanwhile is taken again, as the rest of a program would.
                                                  for (int i = 0; i < 256; ++i)
                                                      scribbles.push_back (std::vector<unsigned char> (32, 0xab));
                                              });

    juce::LinuxEventLoop::registerFdCallback (second.ends[0], takeSecond);

    for (int turn = 0; turn < 400 && (firstCalls == 0 || secondCalls == 0); ++turn)
        messages->runDispatchLoopUntil (5);

    EXPECT_EQ (firstCalls, 1);
    EXPECT_EQ (secondCalls, 1);
    EXPECT_EQ (innerCalls, 64);

    for (auto& pipe : inner)
        juce::LinuxEventLoop::unregisterFdCallback (pipe->ends[0]);

    juce::LinuxEventLoop::unregisterFdCallback (first.ends[0]);
    juce::LinuxEventLoop::unregisterFdCallback (second.ends[0]);
}
