// A window of JUCE's stock widgets, served to screen readers by the quillory_atspi module.
//
// Usage: "Stock Widgets" [--embed WINDOW]

#include <juce_gui_extra/juce_gui_extra.h>
#include <quillory_atspi/quillory_atspi.h>

namespace
{
    /** JUCE's stock widgets; on Linux also, if given one, another program's window embedded
        with juce_gui_extra's XEmbedComponent.
    */
    class StockWidgetsComponent : public juce::Component
    {
    public:
        explicit StockWidgetsComponent ([[maybe_unused]] unsigned long windowToEmbed)
        {
            // Capturing this is sound because the button is a member and goes with the component.
            button.onClick = [this]
            {
                presses.setText ("Pressed " + juce::String (++pressCount) + " times", juce::dontSendNotification);
            };

            slider.setTitle ("Volume");
            slider.setRange (0.0, 10.0, 1.0);
            slider.setValue (3.0, juce::dontSendNotification);

            editor.setTitle ("Note");
            editor.setText ("Hello", juce::dontSendNotification);

            colours.setTitle ("Colour");
            colours.addItemList ({ "Red", "Green", "Blue" }, 1);
            // Item ids count from 1 here, since 0 means no selection in a ComboBox, so 2 selects
            // "Green".
            colours.setSelectedId (2, juce::dontSendNotification);

            for (auto* widget : widgets())
                addAndMakeVisible (widget);

#if JUCE_LINUX || JUCE_BSD
            if (windowToEmbed != 0)
            {
                // The false means that the component does not want the keyboard focus for itself.
                embedded = std::make_unique<juce::XEmbedComponent> (windowToEmbed, false);
                addAndMakeVisible (*embedded);
            }
#endif

            // Comes last because setting the size calls resized, which lays out the children made
            // above. Six widgets and the embedded window take 7 * 40 = 280 pixels, and the margins
            // 20, so 340 is enough.
            setSize (400, 340);
        }

        void resized() override
        {
            auto area = getLocalBounds().reduced (10);

            // Each widget gets a strip of 40 pixels less 5 above and below: the first strip starts
            // at y = 10, so the button covers 15 to 45.
            for (auto* widget : widgets())
                widget->setBounds (area.removeFromTop (40).reduced (0, 5));

#if JUCE_LINUX || JUCE_BSD
            if (embedded != nullptr)
                embedded->setBounds (area.removeFromTop (40).reduced (0, 5));
#endif
        }

    private:
        std::vector<juce::Component*> widgets()
        {
            // This order is both the order of the children and their order from top to bottom. The
            // pointers are to members, so nobody may delete them.
            return { &button, &toggle, &slider, &presses, &editor, &colours };
        }

        juce::TextButton button { "Press me" };
        juce::ToggleButton toggle { "Loud" };
        juce::Slider slider { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
        juce::Label presses { "presses", "Not pressed yet" };
        juce::TextEditor editor;
        juce::ComboBox colours;
        int pressCount = 0;
#if JUCE_LINUX || JUCE_BSD
        std::unique_ptr<juce::XEmbedComponent> embedded;
#endif
    };

    class MainWindow : public juce::DocumentWindow
    {
    public:
        explicit MainWindow (unsigned long windowToEmbed)
            : DocumentWindow ("Stock Widgets", juce::Colours::darkgrey, DocumentWindow::closeButton)
        {
            setUsingNativeTitleBar (true);
            // The window owns the component from here on, and the true has it take the component's
            // size, which the next line reads back to centre it.
            setContentOwned (new StockWidgetsComponent (windowToEmbed), true);
            centreWithSize (getWidth(), getHeight());
            setVisible (true);
        }

        void closeButtonPressed() override
        {
            // Only asks the application to quit; the window itself is deleted in shutdown.
            juce::JUCEApplication::getInstance()->systemRequestedQuit();
        }
    };

    class StockWidgetsApplication : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override { return JUCE_APPLICATION_NAME_STRING; }
        const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }

        /** Takes "--embed WINDOW": the X11 window (a number) to embed below the widgets. */
        void initialise (const juce::String& commandLine) override
        {
            const auto arguments = juce::StringArray::fromTokens (commandLine, true);
            const auto embedAt = arguments.indexOf ("--embed");
            // If "--embed" is the last argument, the index past the end gives an empty string and
            // so 0, which embeds nothing. The number is read as decimal: an id written as
            // 0x1e00007 also gives 0.
            const auto windowToEmbed = embedAt >= 0 ? (unsigned long) arguments[embedAt + 1].getLargeIntValue() : 0ul;

            // Made before the window, so that the bridge is there while the window and its widgets
            // are built and shown.
            bridge = std::make_unique<quillory::atspi::AccessibilityBridge>();
            window = std::make_unique<MainWindow> (windowToEmbed);
        }

        void shutdown() override
        {
            // The reverse of initialise: the window and its components go while the bridge still
            // exists.
            window.reset();
            bridge.reset();
        }

    private:
        std::unique_ptr<quillory::atspi::AccessibilityBridge> bridge;
        std::unique_ptr<MainWindow> window;
    };
} // namespace

START_JUCE_APPLICATION (StockWidgetsApplication)
