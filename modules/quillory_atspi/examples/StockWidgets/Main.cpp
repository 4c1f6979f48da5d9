// A window of JUCE's stock widgets, served to screen readers by the quillory_atspi module.

#include <juce_gui_extra/juce_gui_extra.h>
#include <quillory_atspi/quillory_atspi.h>

namespace
{
    class StockWidgetsComponent : public juce::Component
    {
    public:
        StockWidgetsComponent()
        {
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
            colours.setSelectedId (2, juce::dontSendNotification);

            for (auto* widget : std::initializer_list<juce::Component*> { &button, &toggle, &slider, &presses, &editor, &colours })
                addAndMakeVisible (widget);

            setSize (400, 300);
        }

        void resized() override
        {
            auto area = getLocalBounds().reduced (10);

            for (auto* widget : std::initializer_list<juce::Component*> { &button, &toggle, &slider, &presses, &editor, &colours })
                widget->setBounds (area.removeFromTop (40).reduced (0, 5));
        }

    private:
        juce::TextButton button { "Press me" };
        juce::ToggleButton toggle { "Loud" };
        juce::Slider slider { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
        juce::Label presses { "presses", "Not pressed yet" };
        juce::TextEditor editor;
        juce::ComboBox colours;
        int pressCount = 0;
    };

    class MainWindow : public juce::DocumentWindow
    {
    public:
        MainWindow()
            : DocumentWindow ("Stock Widgets", juce::Colours::darkgrey, DocumentWindow::closeButton)
        {
            setUsingNativeTitleBar (true);
            setContentOwned (new StockWidgetsComponent(), true);
            centreWithSize (getWidth(), getHeight());
            setVisible (true);
        }

        void closeButtonPressed() override
        {
            juce::JUCEApplication::getInstance()->systemRequestedQuit();
        }
    };

    class StockWidgetsApplication : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override { return JUCE_APPLICATION_NAME_STRING; }
        const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }

        void initialise (const juce::String&) override
        {
            bridge = std::make_unique<quillory::atspi::AccessibilityBridge>();
            window = std::make_unique<MainWindow>();
        }

        void shutdown() override
        {
            window.reset();
            bridge.reset();
        }

    private:
        std::unique_ptr<quillory::atspi::AccessibilityBridge> bridge;
        std::unique_ptr<MainWindow> window;
    };
} // namespace

START_JUCE_APPLICATION (StockWidgetsApplication)
