// The time from a key press reaching a window to the window having handled it, in a window
// served to screen readers as the program's is (quillory::atspi::AccessibilityBridge). With a screen
// reader listening, every key first goes to the accessibility registry and the screen reader;
// with none (no session bus), it goes straight to the window. scripts/measure-key-latency.sh
// runs it both ways on a desktop with Orca, and with a key listener that answers in 0.5 s.

#include "MessageLoop.h"

#include <quillory_atspi/quillory_atspi.h>

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>

namespace
{
    // The condition is looked at each millisecond, so that the time measured is the key's.
    template <typename Condition>
    bool runLoopUntil (Condition condition, double timeoutMilliseconds)
    {
        return atspitest::runLoopUntil (condition, timeoutMilliseconds, 1);
    }

    class TypingWindow : public juce::Component
    {
    public:
        TypingWindow()
        {
            setName ("Typing");
            addAndMakeVisible (editor);
            editor.setBounds (10, 10, 380, 30);
            setBounds (100, 100, 400, 50);
            addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
            setVisible (true);
        }

        juce::TextEditor editor;
    };

    void sendKey (Display* display, ::Window window, int type, KeyCode code)
    {
        XEvent event {};
        event.xkey.type = type;
        event.xkey.display = display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow (display);
        event.xkey.time = CurrentTime;
        event.xkey.same_screen = True;
        event.xkey.keycode = code;
        XSendEvent (display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
        XFlush (display);
    }

    /** The window, served as the program's is, and a display connection to type into it. */
    struct Scene
    {
        Scene()
        {
            // The window is focused, and a screen reader (if any) has had time to find it.
            runLoopUntil ([this]
                          {
                              if (auto* peer = window.getPeer(); peer != nullptr && ! peer->isFocused())
                                  peer->grabFocus();

                              window.editor.grabKeyboardFocus();
                              return false;
                          },
                          3000.0);
        }

        ~Scene() { XCloseDisplay (display); }

        TypingWindow window;
        quillory::atspi::AccessibilityBridge bridge;
        Display* display = XOpenDisplay (nullptr);
    };

    Scene* scene = nullptr;

    void keyPressToHandling (benchmark::State& state)
    {
        auto& editor = scene->window.editor;
        const auto handle = (::Window) (juce::pointer_sized_uint) scene->window.getPeer()->getNativeHandle();
        const auto code = XKeysymToKeycode (scene->display, XK_a);

        for (auto _ : state)
        {
            const auto before = editor.getTotalNumChars();
            const auto start = std::chrono::steady_clock::now();

            sendKey (scene->display, handle, KeyPress, code);

            if (! runLoopUntil ([&]
                                {
                                    return editor.getTotalNumChars() > before;
                                },
                                10000.0))
            {
                state.SkipWithError ("the key was never handled");
                break;
            }

            state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());

            // The release, and whatever a screen reader says of the key, before the next one:
            // the release goes to the registry without holding the window up, so the screen
            // reader may still be at it for a while.
            sendKey (scene->display, handle, KeyRelease, code);
            runLoopUntil ([]
                          {
                              return false;
                          },
                          300.0);

            if (before > 200)
                editor.clear();
        }
    }

    /** The time from a key pressed and released at once (as a quick typist's, or xdotool's)
        to the window's next message after it handled the key: when what the key changed is
        sent on to screen readers (a Tab's focus event, say). With a key listener that answers
        slowly, this is one answer's time: the release goes to the registry without holding the
        window up.
    */
    void keyToNextMessage (benchmark::State& state)
    {
        auto& editor = scene->window.editor;
        const auto handle = (::Window) (juce::pointer_sized_uint) scene->window.getPeer()->getNativeHandle();
        const auto code = XKeysymToKeycode (scene->display, XK_a);
        auto messageAfterKey = std::make_shared<bool> (false);

        editor.onTextChange = [messageAfterKey]
        {
            juce::MessageManager::callAsync ([messageAfterKey]
                                             {
                                                 *messageAfterKey = true;
                                             });
        };

        for (auto _ : state)
        {
            *messageAfterKey = false;
            const auto start = std::chrono::steady_clock::now();

            sendKey (scene->display, handle, KeyPress, code);
            sendKey (scene->display, handle, KeyRelease, code);

            if (! runLoopUntil ([&]
                                {
                                    return *messageAfterKey;
                                },
                                10000.0))
            {
                state.SkipWithError ("the key was never handled");
                break;
            }

            state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());

            // Every answer in, a slow listener's too, before the next key.
            runLoopUntil ([]
                          {
                              return false;
                          },
                          1500.0);

            if (editor.getTotalNumChars() > 200)
                editor.clear();
        }

        editor.onTextChange = nullptr;
    }
} // namespace

// Each repetition times one key, so that the median is of single keys.
BENCHMARK (keyPressToHandling)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1)->Repetitions (60)->ReportAggregatesOnly (true);
BENCHMARK (keyToNextMessage)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (1)->Repetitions (20)->ReportAggregatesOnly (true);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    {
        Scene typing;
        scene = &typing;
        benchmark::RunSpecifiedBenchmarks();
        scene = nullptr;
    }

    benchmark::Shutdown();
    return 0;
}
