// The smallest JUCE program with a window: one line of text in a native-titled window, built
// from the same JUCE modules as the program. scripts/measure-idle.sh measures it beside the
// program, so that what JUCE itself costs at start-up and while idle can be told apart from
// what the program adds.

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    class OneLineOfText : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colours::white);
            g.setColour (juce::Colours::black);
            g.setFont (16.0f);
            g.drawText ("One line of text", getLocalBounds(), juce::Justification::centred);
        }
    };

    class BareWindow : public juce::DocumentWindow
    {
    public:
        BareWindow()
            : DocumentWindow ("Bare JUCE window", juce::Colours::white, DocumentWindow::closeButton)
        {
            setUsingNativeTitleBar (true);
            setContentOwned (new OneLineOfText(), false);
            centreWithSize (400, 100);
            setVisible (true);
        }

        void closeButtonPressed() override
        {
            juce::JUCEApplication::getInstance()->systemRequestedQuit();
        }
    };

    class BareJuceWindowApplication : public juce::JUCEApplication
    {
    public:
        const juce::String getApplicationName() override { return "Bare JUCE window"; }
        const juce::String getApplicationVersion() override { return "1.0"; }
        bool moreThanOneInstanceAllowed() override { return true; }

        void initialise (const juce::String&) override
        {
            window = std::make_unique<BareWindow>();
        }

        void shutdown() override
        {
            window = nullptr;
        }

    private:
        std::unique_ptr<BareWindow> window;
    };
} // namespace

START_JUCE_APPLICATION (BareJuceWindowApplication)
