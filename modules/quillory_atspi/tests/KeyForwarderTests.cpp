// Keys offered to the accessibility registry's device event controller before the window sees
// them: handled when the registry says so, dropped when it consumed them, and handled anyway
// when its answer does not come in time.

#include "FakeRegistry.h"
#include "PrivateBus.h"
#include "TestWindow.h"

#include <quillory_atspi/server/Server.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace atspitest
{
    namespace
    {
        using Answer = FakeRegistry::Answer;

        /** A key as the X server would deliver it to the window, pressed and released. */
        void typeKey (::Window window, KeySym symbol)
        {
            auto* display = XOpenDisplay (nullptr);
            ASSERT_NE (display, nullptr);

            XEvent event {};
            event.xkey.display = display;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow (display);
            event.xkey.time = CurrentTime;
            event.xkey.same_screen = True;
            event.xkey.keycode = XKeysymToKeycode (display, symbol);

            for (const auto type : { KeyPress, KeyRelease })
            {
                event.type = type;
                XSendEvent (display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
            }

            XCloseDisplay (display);
        }

        std::vector<int> symbolsOf (const std::vector<FakeRegistry::Key>& keys, std::uint32_t type)
        {
            std::vector<int> symbols;

            for (const auto& key : keys)
                if (key.type == type)
                    symbols.push_back (key.keySymbol);

            return symbols;
        }

        class KeysForTheRegistry : public testing::Test
        {
        protected:
            void SetUp() override
            {
                if (daemon.address.empty())
                    GTEST_SKIP() << "dbus-daemon could not be started";

                ASSERT_TRUE (registry.isRunning());

                editor.setBounds (10, 10, 300, 30);
                window.addAndMakeVisible (editor);
                ASSERT_TRUE (window.takeFocus());
                editor.grabKeyboardFocus();

                server = quillory::atspi::Server::start (daemon.address);
                ASSERT_NE (server, nullptr);
                server->keyAnswerTimeout = std::chrono::milliseconds (300);

                // Keys are offered once the registry has taken the application in.
                ASSERT_TRUE (runLoopUntil ([this]
                                           {
                                               return registry.hasEmbedded();
                                           }));
                runLoopUntil ([]
                              {
                                  return false;
                              },
                              100);
            }

            void type (KeySym symbol)
            {
                typeKey ((::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle(), symbol);
            }

            bool editorShows (const juce::String& text)
            {
                return runLoopUntil ([&]
                                     {
                                         return editor.getText() == text;
                                     });
            }

            testsupport::PrivateBus daemon;
            std::atomic<Answer> answer { Answer::notConsumed };
            FakeRegistry registry { daemon.address, [this] (const FakeRegistry::Key& key)
                                    {
                                        return key.keySymbol == XK_b ? answer.load() : Answer::notConsumed;
                                    } };
            TestWindow window { "Keys" };
            juce::TextEditor editor { "editor" };
            std::unique_ptr<quillory::atspi::Server> server;
        };
    } // namespace

    TEST_F (KeysForTheRegistry, EachPressAndReleaseIsOfferedFirstThenHandledWhenNotConsumed)
    {
        type (XK_a);
        type (XK_b);
        ASSERT_TRUE (editorShows ("ab"));

        ASSERT_TRUE (runLoopUntil ([this]
                                   {
                                       return symbolsOf (registry.keysOffered(), 1).size() == 2;
                                   }));
        const auto offered = registry.keysOffered();
        EXPECT_EQ (symbolsOf (offered, 0), (std::vector<int> { XK_a, XK_b }));
        EXPECT_EQ (symbolsOf (offered, 1), (std::vector<int> { XK_a, XK_b }));
        EXPECT_EQ (offered.front().text, "a");
    }

    TEST_F (KeysForTheRegistry, AKeyTheRegistryConsumedNeverReachesTheWindowAndTheOrderHolds)
    {
        answer = Answer::consumed;

        type (XK_a);
        type (XK_b);
        type (XK_c);

        ASSERT_TRUE (editorShows ("ac")) << editor.getText();
        EXPECT_EQ (symbolsOf (registry.keysOffered(), 0), (std::vector<int> { XK_a, XK_b, XK_c }));
    }

    TEST_F (KeysForTheRegistry, AnAnswerThatIsNotAYesOrNoLeavesTheKeyToTheWindow)
    {
        for (const auto unreadable : { Answer::wrongType, Answer::error })
        {
            answer = unreadable;
            editor.clear();

            type (XK_b);
            type (XK_a);
            EXPECT_TRUE (editorShows ("ba")) << editor.getText();
        }
    }

    TEST_F (KeysForTheRegistry, AKeyWithoutAnAnswerInTimeIsHandledAndTheNextKeysDoNotWait)
    {
        answer = Answer::never;

        const auto start = juce::Time::getMillisecondCounterHiRes();
        type (XK_b);
        ASSERT_TRUE (editorShows ("b"));

        // The unanswered key waited for the registry for its time, then went on as if no
        // screen reader were there...
        EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 290.0);

        // ...and until the registry is heard from again, no key is offered to it.
        const auto offeredBefore = registry.keysOffered().size();
        type (XK_a);
        ASSERT_TRUE (editorShows ("ba"));
        EXPECT_EQ (registry.keysOffered().size(), offeredBefore);
    }
} // namespace atspitest
