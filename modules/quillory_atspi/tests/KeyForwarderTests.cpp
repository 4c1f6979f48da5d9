// Keys offered to the accessibility registry's device event controller before the window sees
// them: handled when the registry says so, in order, however late it answers; dropped when it
// consumed them; and handled without it only once the registry has answered nothing for a while.

#include "BusClient.h"
#include "FakeRegistry.h"
#include "PrivateBus.h"
#include "TestWindow.h"

#include <quillory_atspi/bus/ObjectPaths.h>
#include <quillory_atspi/server/Server.h>

#include <gtest/gtest.h>

namespace atspitest
{
    using JuceKeyPress = juce::KeyPress; // X11's headers make KeyPress a macro
} // namespace atspitest

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace atspitest
{
    namespace
    {
        using RegistryAnswer = FakeRegistry::Answer;

        /** A key as the X server would deliver it to the window, pressed and released. */
        void typeKey (::Window window, KeySym symbol)
        {
            // A connection of its own, apart from the one the window uses, so the events arrive
            // from outside as another client's would.
            auto* display = XOpenDisplay (nullptr);
            ASSERT_NE (display, nullptr);

            XEvent event {};
            event.xkey.display = display;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow (display);
            event.xkey.time = CurrentTime;
            event.xkey.same_screen = True;
            // The event's modifier state stays zero, so a letter's key code is read back as the
            // lower-case letter.
            event.xkey.keycode = XKeysymToKeycode (display, symbol);

            for (const auto type : { KeyPress, KeyRelease })
            {
                event.type = type;
                // The mask selects the clients that hear of the event: those that asked for key
                // presses or key releases on this window.
                XSendEvent (display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
            }

            // Closing the display also sends what is still buffered, so both events have left when
            // this returns.
            XCloseDisplay (display);
        }

        // The symbols of one type of event, 0 for presses and 1 for releases, in the order the
        // registry received them.
        std::vector<int> symbolsOf (const std::vector<FakeRegistry::Key>& keys, std::uint32_t type)
        {
            std::vector<int> symbols;

            for (const auto& key : keys)
                if (key.type == type)
                    symbols.push_back (key.keySymbol);

            return symbols;
        }

        std::vector<std::pair<std::uint32_t, int>> eventsOf (const std::vector<FakeRegistry::Key>& keys)
        {
            std::vector<std::pair<std::uint32_t, int>> events;

            for (const auto& key : keys)
                events.emplace_back (key.type, key.keySymbol);

            return events;
        }

        bool hasOffered (const std::vector<FakeRegistry::Key>& keys, std::uint32_t type, int symbol)
        {
            return std::any_of (keys.begin(), keys.end(), [=] (const FakeRegistry::Key& key)
                                {
                                    return key.type == type && key.keySymbol == symbol;
                                });
        }

        double millisecondsSince (double start)
        {
            return juce::Time::getMillisecondCounterHiRes() - start;
        }

        // Sets up a private bus, a registry on it, a focused editor in a window, and the server
        // under test. Keys go in as X events and are observed at both ends: in the registry's list
        // of offers and in the editor's text. Members are destroyed in reverse order, so the
        // server goes before the window and the registry, and the bus daemon goes after them.
        class KeysForTheRegistry : public testing::Test
        {
        protected:
            KeysForTheRegistry() = default;

            explicit KeysForTheRegistry (std::chrono::milliseconds deadline)
                : silenceDeadline (deadline)
            {
            }

            void SetUp() override
            {
                if (daemon.address.empty())
                    GTEST_SKIP() << "dbus-daemon could not be started";

                ASSERT_TRUE (registry.isRunning());

                editor.setBounds (10, 10, 300, 30);
                window.addAndMakeVisible (editor);
                // Key events reach the component that has the keyboard focus, so without it
                // nothing typed would show in the editor.
                ASSERT_TRUE (window.takeFocus());
                editor.grabKeyboardFocus();

                server = quillory::atspi::Server::start (daemon.address);
                ASSERT_NE (server, nullptr);
                // Set before the first key is typed, so that every key in a test meets the same
                // deadline.
                server->keySilenceDeadline = silenceDeadline;

                // Keys are offered once the registry has taken the application in.
                ASSERT_TRUE (runLoopUntil ([this]
                                           {
                                               return registry.hasEmbedded();
                                           }));
                // The condition never holds, so this simply runs the loop for 100 ms. The registry
                // raises its flag before it sends the reply to Embed, and the server needs the
                // time to receive that reply.
                runLoopUntil ([]
                              {
                                  return false;
                              },
                              100);
            }

            void type (KeySym symbol)
            {
                // The native handle is the X window's number carried in a pointer, so it goes
                // through an integer of pointer size.
                typeKey ((::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle(), symbol);
            }

            // Returns as soon as the text matches and does not see what arrives later, so a test
            // that must rule out a repeated key checks the text again afterwards.
            bool editorShows (const juce::String& text)
            {
                return runLoopUntil ([&]
                                     {
                                         return editor.getText() == text;
                                     });
            }

            /** Whether a screen reader's call to the application is answered now. */
            bool applicationAnswers()
            {
                atspitest::BusClient client (daemon.address);
                // The name is the one the registry noted from Embed, which can be read even while
                // the registry is silent.
                return client.isConnected() && ! client.call (registry.applicationName(), quillory::atspi::rootPath, "org.a11y.atspi.Accessible", "GetRole").isError();
            }

            const std::chrono::milliseconds silenceDeadline = quillory::atspi::KeyForwarder::defaultSilenceDeadline;
            testsupport::PrivateBus daemon;
            // Atomic because the test writes it while the registry's thread reads it, and declared
            // before the registry, whose decision uses it.
            std::atomic<RegistryAnswer> answer { RegistryAnswer::notConsumed };
            FakeRegistry registry { daemon.address, [this] (const FakeRegistry::Key& key)
                                    {
                                        // The answer under test applies to b alone, for its press
                                        // and its release. Other keys are never consumed, so they
                                        // show that the order holds around it.
                                        return key.keySymbol == XK_b ? answer.load() : RegistryAnswer::notConsumed;
                                    } };
            TestWindow window { "Keys" };
            juce::TextEditor editor { "editor" };
            std::unique_ptr<quillory::atspi::Server> server;
        };

        /** A registry never given up on while a test runs: a key that waits for the deadline
            never reaches the window in the test's time.
        */
        class KeysForARegistryNeverGivenUpOn : public KeysForTheRegistry
        {
        protected:
            KeysForARegistryNeverGivenUpOn()
                : KeysForTheRegistry (std::chrono::minutes (2))
            {
            }
        };

        /** A registry that may fall silent, given up on sooner than the program would. */
        class KeysForASilentRegistry : public KeysForTheRegistry
        {
        protected:
            KeysForASilentRegistry()
                : KeysForTheRegistry (std::chrono::milliseconds (1000))
            {
            }
        };
    } // namespace

    TEST_F (KeysForTheRegistry, EachPressAndReleaseIsOfferedFirstThenHandledWhenNotConsumed)
    {
        type (XK_a);
        type (XK_b);
        ASSERT_TRUE (editorShows ("ab"));

        // The text is complete after the second press, when the last release may not have been
        // offered yet, so the releases are waited for separately.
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
        answer = RegistryAnswer::consumed;

        type (XK_a);
        type (XK_b);
        type (XK_c);

        // The c can show only after b has been decided, so "ac" means that b was dropped and not
        // merely late.
        ASSERT_TRUE (editorShows ("ac")) << editor.getText();
        EXPECT_EQ (symbolsOf (registry.keysOffered(), 0), (std::vector<int> { XK_a, XK_b, XK_c }));
    }

    TEST_F (KeysForTheRegistry, AnAnswerThatIsNotAYesOrNoLeavesTheKeyToTheWindow)
    {
        for (const auto unreadable : { RegistryAnswer::wrongType, RegistryAnswer::error })
        {
            answer = unreadable;
            editor.clear();

            // The b gets the unreadable answer and the a an ordinary one. "ba" shows that b was
            // kept and still handled before the key after it.
            type (XK_b);
            type (XK_a);
            EXPECT_TRUE (editorShows ("ba")) << editor.getText();
        }
    }

    TEST_F (KeysForTheRegistry, KeysWaitForALateRegistryWhileTheWindowIsServedThenReachItInOrderOnce)
    {
        answer = RegistryAnswer::consumed;
        registry.setSilent (true);

        type (XK_a);
        type (XK_b);
        type (XK_c);

        // Three seconds without an answer: the keys wait, and the application still answers a
        // screen reader.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        // The registry takes no messages now, so an answer here means that waiting for it does not
        // block the application's own loop.
        EXPECT_TRUE (applicationAnswers());
        // The wait is expected to run out. Time already spent on the call above counts towards the
        // three seconds: after 200 ms, 2800 ms remain. The default deadline has to be longer than
        // that, or the keys would appear here.
        EXPECT_FALSE (runLoopUntil ([this]
                                    {
                                        return editor.getText().isNotEmpty();
                                    },
                                    3000.0 - millisecondsSince (start)))
            << editor.getText();

        registry.setSilent (false);
        ASSERT_TRUE (editorShows ("ac")) << editor.getText();

        ASSERT_TRUE (runLoopUntil ([this]
                                   {
                                       // Three presses and three releases, each offered once.
                                       return registry.keysOffered().size() == 6;
                                   }));
        // A key handled twice would show up once the queued messages have run, so the text is
        // compared again after them.
        ASSERT_TRUE (runQueuedMessages());
        EXPECT_EQ (editor.getText(), "ac");

        const std::vector<std::pair<std::uint32_t, int>> inOrder { { 0, XK_a }, { 1, XK_a }, { 0, XK_b }, { 1, XK_b }, { 0, XK_c }, { 1, XK_c } };
        EXPECT_EQ (eventsOf (registry.keysOffered()), inOrder);
    }

    TEST_F (KeysForARegistryNeverGivenUpOn, KeysTypedInAModalLoopThatAKeyOpensAreOfferedAndHandledThere)
    {
        // A key that runs a modal loop while the window handles it, as a message box does.
        struct ModalKey : public juce::KeyListener
        {
            explicit ModalKey (juce::TextEditor& editorToWatch)
                : watched (editorToWatch)
            {
            }

            bool keyPressed (const JuceKeyPress& key, juce::Component*) override
            {
                // The listener runs before the editor handles the m. The nested loop goes on until
                // x is in the editor, so x has to be offered, answered and handled while m is
                // still in progress.
                if (key.getTextCharacter() == 'm')
                    nextKeyReachedTheLoop = runLoopUntil ([this]
                                                          {
                                                              return watched.getText() == "x";
                                                          });

                // The editor then inserts the m itself, after the x, which is why the text becomes
                // "xm" although m was typed first.
                return false;
            }

            juce::TextEditor& watched;
            bool nextKeyReachedTheLoop = false;
        } modalKey { editor };

        editor.addKeyListener (&modalKey);
        type (XK_m);
        type (XK_x);

        ASSERT_TRUE (editorShows ("xm")) << editor.getText();
        editor.removeKeyListener (&modalKey);
        EXPECT_TRUE (modalKey.nextKeyReachedTheLoop);
        EXPECT_TRUE (hasOffered (registry.keysOffered(), 0, XK_x));
    }

    TEST_F (KeysForARegistryNeverGivenUpOn, AReleaseWithoutAnAnswerDoesNotHoldTheNextKeyBack)
    {
        registry.decide ([] (const FakeRegistry::Key& key)
                         {
                             // The release of a is the one event left without an answer; its press
                             // and both events of b are answered at once.
                             return key.type == 1 && key.keySymbol == XK_a ? RegistryAnswer::never : RegistryAnswer::notConsumed;
                         });

        type (XK_a);
        type (XK_b);

        // With a deadline of two minutes, b can show in time only if its press did not wait for
        // the answer to the release of a.
        ASSERT_TRUE (editorShows ("ab")) << editor.getText();
        EXPECT_TRUE (hasOffered (registry.keysOffered(), 1, XK_a));
    }

    TEST_F (KeysForASilentRegistry, AKeyLeftUnansweredWaitsForTheDeadlineThenTheRegistryIsAskedAgain)
    {
        answer = RegistryAnswer::never;

        const auto start = juce::Time::getMillisecondCounterHiRes();
        type (XK_b);
        ASSERT_TRUE (editorShows ("b"));
        // At least 990 ms of the 1000 ms deadline must have passed; the 10 ms allow for
        // differences between timers.
        EXPECT_GE (millisecondsSince (start), (double) silenceDeadline.count() - 10.0);

        // The registry goes on answering other calls, so keys are soon offered to it again.
        answer = RegistryAnswer::notConsumed;

        // Each round's a reaches the editor whether or not the registry was asked, so the text
        // grows by one: "ba", then "baa". The loop ends when a press of a is among the offers, and
        // gives up after 99 rounds.
        for (auto typed = 1; ! hasOffered (registry.keysOffered(), 0, XK_a); ++typed)
        {
            ASSERT_LT (typed, 100) << "no key was offered to the registry again";
            type (XK_a);
            ASSERT_TRUE (editorShows ("b" + juce::String::repeatedString ("a", typed)));
        }
    }

    TEST_F (KeysForASilentRegistry, KeysReachTheWindowInOrderAfterTheDeadlineThenTheRegistryOnceItAnswers)
    {
        registry.setSilent (true);

        const auto start = juce::Time::getMillisecondCounterHiRes();
        type (XK_a);
        type (XK_b);
        ASSERT_TRUE (editorShows ("ab")) << editor.getText();
        // A lower bound alone: neither key may be handed to the window before the registry has had
        // its full time.
        EXPECT_GE (millisecondsSince (start), (double) silenceDeadline.count() - 10.0);

        // The window handles keys itself now, while the registry stays silent.
        type (XK_c);
        ASSERT_TRUE (editorShows ("abc")) << editor.getText();
        // The registry notes a key when it takes the message, and while silent it takes none, so
        // even the offers already sent to it are not listed yet.
        EXPECT_TRUE (registry.keysOffered().empty());

        // Once the registry answers again, keys go to it first: a key of its own is consumed.
        answer = RegistryAnswer::consumed;
        // Offers sent during the silence are answered only from here on, too late to matter. The
        // exact text expected in the loop below shows that such answers neither remove a key nor
        // repeat one.
        registry.setSilent (false);

        for (auto typed = 1; ! hasOffered (registry.keysOffered(), 0, XK_d); ++typed)
        {
            ASSERT_LT (typed, 100) << "no key was offered to the registry again";
            type (XK_d);
            ASSERT_TRUE (editorShows ("abc" + juce::String::repeatedString ("d", typed)));
        }

        const auto shown = editor.getText();
        // The registry is asked first again, so b is consumed and a alone is added to the text.
        type (XK_b);
        type (XK_a);
        ASSERT_TRUE (editorShows (shown + "a")) << editor.getText();
        // The c was typed while the window handled keys by itself, and it must not be offered
        // afterwards either.
        EXPECT_FALSE (hasOffered (registry.keysOffered(), 0, XK_c));
    }
} // namespace atspitest
