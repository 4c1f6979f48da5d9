// The program while nothing happens: every thread asleep until something comes from outside,
// in every state a user leaves it in; and what changes meanwhile still shows at once.

#include "AppOnVirtualDisplay.h"
#include "PanelPlaces.h"
#include "ThreadSleep.h"

#include <X11/Xlib.h>

#include <chrono>

using namespace std::chrono_literals;

namespace
{
    using namespace panelplaces;

    // Still inside the 600 by 300 panel, so a tooltip that goes when the pointer comes here does
    // so because the pointer left the control, not the window.
    constexpr Point bareArea { 300, 210 };

    // Waits here go through testsupport::waitUntil, not waitForApp: the latter nudges the
    // program's event loop between looks, which would wake the very threads that should sleep and
    // could hide a missing repaint. The methods that reach a state are public because the table
    // `idleStates`, outside the class, takes their addresses.
    class Idle : public testsupport::AppOnVirtualDisplay
    {
    public:
        // The states a user leaves the program in.

        void pointerAway()
        {
            movePointerOutOfTheWindow();
        }

        void pointerRestingOnAControlAfterItsTooltipShowed()
        {
            movePointerTo (createButton);
            // The state is reached once the tooltip is up; without this wait the sleep check could
            // run while the tooltip is still due.
            ASSERT_TRUE (testsupport::waitUntil ([this]
                                                 {
                                                     return tipShown();
                                                 }))
                << "Create's tooltip did not show";
        }

        void windowFocused()
        {
            movePointerOutOfTheWindow();
            focus (mainWindow);
        }

        void windowNotFocused()
        {
            // Gives the window the focus first, so that the program really loses it in the next
            // step.
            focus (mainWindow);
            focusNoWindow();
            movePointerOutOfTheWindow();
        }

        void noteEditorOpenedAndClosed()
        {
            // Typed keys go to the window that has the input focus, so it is set before the click
            // and the typing.
            focus (mainWindow);
            movePointerTo (startKeyValueBox);
            xdotool ({ "click", "1" });
            xdotool ({ "type", "64" });
            xdotool ({ "key", "Return" });
            movePointerOutOfTheWindow();
        }

        void messageBoxOpen()
        {
            movePointerTo (createButton);
            xdotool ({ "click", "1" });
            ASSERT_NE (waitForMessageBox(), 0u) << "Create without a folder opened no message box";
        }

    protected:
        void SetUp() override
        {
            AppOnVirtualDisplay::SetUp();

            // A skip in the base class returns from its SetUp alone, so without this check the
            // program would be started with no display to show it.
            if (IsSkipped())
                return;

            // A failed assertion in startApp leaves just that function; stopping here keeps
            // `origin` from being read for a window that was never found.
            ASSERT_NO_FATAL_FAILURE (startApp());
            origin = testsupport::geometryOf (display.connection(), mainWindow);
        }

        // Returns once xdotool has ended, so the steps of a test are sent in order. A failure is
        // recorded but ends this helper alone; the caller goes on unless it wraps the call.
        void xdotool (const std::vector<std::string>& arguments)
        {
            testsupport::ChildProgram tool ("xdotool", arguments, { "DISPLAY=" + display.name() });
            ASSERT_EQ (tool.waitForExit (10s), 0) << "xdotool failed";
        }

        // Turns a panel point into a screen point: with the window at 100,50, Create's 72,173
        // becomes 172,223.
        void movePointerTo (Point p)
        {
            xdotool ({ "mousemove", std::to_string (origin.x + p.x), std::to_string (origin.y + p.y) });
        }

        void movePointerOutOfTheWindow()
        {
            xdotool ({ "mousemove", "0", "0" });
        }

        void focus (testsupport::WindowId window)
        {
            testsupport::focusWindow (display.connection(), window);
            ASSERT_TRUE (testsupport::waitUntil ([&]
                                                 {
                                                     return testsupport::inputFocusOf (display.connection()) == window;
                                                 }));
        }

        void focusNoWindow()
        {
            XSetInputFocus (display.connection(), None, RevertToNone, CurrentTime);
            // Xlib buffers requests, and the steps that follow may go through xdotool, a client of
            // its own, which would not send this one out.
            XFlush (display.connection());
        }

        bool tipShown() const
        {
            return ! testsupport::findTopLevelWindows (display.connection(), "tooltip").empty();
        }

        // The message box bears the main window's title, so it is found as the window of that
        // title that is not the main one. Gives 0 if none came in time, which the caller has to
        // check.
        testsupport::WindowId waitForMessageBox()
        {
            testsupport::WindowId messageBox = 0;

            testsupport::waitUntil ([&]
                                    {
                                        for (auto w : windows())
                                            if (w != mainWindow)
                                                messageBox = w;
                                        return messageBox != 0;
                                    });

            return messageBox;
        }

        /** Waits, without waking the program, until every thread of it sleeps until an event
            comes. */
        void expectItToFallAsleep()
        {
            EXPECT_TRUE (testsupport::waitUntil ([this]
                                                 {
                                                     return testsupport::sleepsUntilAnEventComes (app->processId());
                                                 }))
                << "still awake:\n"
                << testsupport::describeThreads (app->processId());
        }

        /** The window's picture once it differs from `before`, without nudging the program. */
        bool waitForThePictureToChangeFrom (const testsupport::WindowPixels& before)
        {
            // One look that differs is enough; false means the picture stayed the same until the
            // wait ran out.
            return testsupport::waitUntil ([&]
                                           {
                                               return ! (testsupport::captureWindow (display.connection(), mainWindow) == before);
                                           });
        }

        // Where the window stood once it had been painted; read once in SetUp, so the points
        // clicked hold as long as the window is not moved.
        testsupport::WindowGeometry origin;
    };

    // A row of the table: `name` becomes part of the test's name, so it has to be unique and made
    // of letters, digits or underscores; `reach` is called on the running test's own fixture.
    struct IdleState
    {
        const char* name;
        void (Idle::*reach)();
    };

    // Kept apart from Idle so that the TEST_F tests below run once, not once per state.
    class IdleStates : public Idle,
                       public testing::WithParamInterface<IdleState>
    {
    };

    // GoogleTest finds this by argument-dependent lookup and prints the state's name instead of
    // the struct's bytes.
    void PrintTo (const IdleState& state, std::ostream* out)
    {
        *out << state.name;
    }

    const IdleState idleStates[] = {
        { "PointerAway", &Idle::pointerAway },
        { "PointerRestingOnAControlAfterItsTooltipShowed", &Idle::pointerRestingOnAControlAfterItsTooltipShowed },
        { "WindowFocused", &Idle::windowFocused },
        { "WindowNotFocused", &Idle::windowNotFocused },
        { "NoteEditorOpenedAndClosed", &Idle::noteEditorOpenedAndClosed },
        { "MessageBoxOpen", &Idle::messageBoxOpen },
    };

    // Gives names such as Window/IdleStates.EveryThreadSleepsUntilAnEventComes/PointerAway.
    std::string nameOf (const testing::TestParamInfo<IdleState>& info)
    {
        return info.param.name;
    }
} // namespace

TEST_P (IdleStates, EveryThreadSleepsUntilAnEventComes)
{
    // A state that was not reached ends the test here, rather than letting another state be
    // checked under its name.
    ASSERT_NO_FATAL_FAILURE ((this->*GetParam().reach)());
    expectItToFallAsleep();
}

INSTANTIATE_TEST_SUITE_P (Window, IdleStates, testing::ValuesIn (idleStates), nameOf);

TEST_F (Idle, ATooltipShowsOnceThePointerHasRestedAndHidesWhenItLeavesOrPresses)
{
    movePointerOutOfTheWindow();
    expectItToFallAsleep();

    // Taken before the move, so xdotool's own run and the polling can only lengthen the time
    // measured: a slow machine cannot fail the 700 ms check.
    const auto restingSince = std::chrono::steady_clock::now();
    movePointerTo (createButton);
    ASSERT_TRUE (testsupport::waitUntil ([this]
                                         {
                                             return tipShown();
                                         }))
        << "Create's tooltip did not show";
    EXPECT_GE (std::chrono::steady_clock::now() - restingSince, 700ms) << "the tooltip showed before its delay";

    movePointerTo (bareArea);
    EXPECT_TRUE (testsupport::waitUntil ([this]
                                         {
                                             return ! tipShown();
                                         }))
        << "the tooltip stayed after the pointer left Create";

    movePointerTo (helpButton);
    ASSERT_TRUE (testsupport::waitUntil ([this]
                                         {
                                             return tipShown();
                                         }))
        << "Help's tooltip did not show";

    xdotool ({ "click", "1" });
    // Looked up now but asserted after the tooltip check, so that a missing message box does not
    // keep the tooltip's result from being reported.
    const auto messageBox = waitForMessageBox();
    EXPECT_TRUE (testsupport::waitUntil ([this]
                                         {
                                             return ! tipShown();
                                         }))
        << "the tooltip stayed after a click";

    ASSERT_NE (messageBox, 0u) << "Help opened no message box";
    // The key goes to whichever window has the focus, so the message box needs it before Return is
    // sent.
    focus (messageBox);
    xdotool ({ "key", "Return" });
}

TEST_F (Idle, TheFocusOutlineAndTheNotesNewValueShowWithNothingElseHappening)
{
    movePointerOutOfTheWindow();
    focus (mainWindow);

    // From Browse, where the window opens: Tab to the note selector, Up to the note 61, Tab to
    // Create: each painted on its own, though the program slept before the key.
    for (const auto* key : { "Tab", "Up", "Tab" })
    {
        // Asleep again before each key, so the picture taken next is a settled one and a change
        // after it comes from the key, not from painting left over from the key before.
        expectItToFallAsleep();
        const auto before = testsupport::captureWindow (display.connection(), mainWindow);

        xdotool ({ "key", key });
        EXPECT_TRUE (waitForThePictureToChangeFrom (before)) << key << " changed nothing on the screen";
    }
}
