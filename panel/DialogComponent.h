// The generator panel, the main window's one component: its controls, actions and painting.
#pragma once

#include "AccessKeys.h"
#include "PanelDesktop.h"
#include "PanelTexts.h"
#include "Tooltips.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The one panel of the main window: choose a folder and a first note, then create the
    preset. Its size is fixed at 600 x 300.
*/
class DialogComponent : public juce::Component, public juce::Button::Listener, public juce::Slider::Listener
{
public:
    DialogComponent();
    explicit DialogComponent (PanelDesktop desktopToUse);
    ~DialogComponent() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void mouseDown (const juce::MouseEvent& event) override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    /** The controls in the order Tab visits them; Shift+Tab goes the other way. */
    std::vector<juce::Component*> getKeyboardFocusOrder() const;

    /** The control of that order that holds the keyboard focus, or nullptr. */
    juce::Component* getFocusedControl() const;

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

    /** The template that Create hands to the generator. */
    const juce::String& getPresetTemplate() const noexcept { return presetTemplate; }

    static constexpr int panelWidth = 600;
    static constexpr int panelHeight = 300;

private:
    void browseForFolder();
    void describeChosenFolder();
    void createPreset();
    void showHelp();
    void openLicencePage();

    void setUpKeyboardUse();
    void setUpAccessKeys();
    void setUpReadingOrder();
    void showFocusOutline (bool shouldBeShown);
    void startTypingIntoStartKeyBox (juce::juce_wchar firstCharacter);
    void giveStartKeyTheScreenReaderFocus();

    juce::String presetTemplate;

    std::unique_ptr<juce::TextButton> btnBrowse;
    std::unique_ptr<juce::Slider> sliderStartKey;
    std::unique_ptr<juce::Label> labelStartKey;
    std::unique_ptr<juce::TextButton> btnCreate;
    std::unique_ptr<juce::HyperlinkButton> linkHomePage;
    std::unique_ptr<juce::TextButton> btnHelp;
    std::unique_ptr<juce::HyperlinkButton> linkDownload;
    std::unique_ptr<juce::Label> labelFolder;
    std::unique_ptr<juce::TextButton> btnLicense;

    // The heading and the copyright notice as screen readers read them; the panel paints them.
    std::unique_ptr<juce::Component> textHeading;
    std::unique_ptr<juce::Component> textCopyright;

    juce::Image logoImage;

    Tooltips tooltips { *this };
    AccessKeys accessKeys;
    PanelDesktop desktop;

    /** Set while a button's action runs, so that no other starts inside it. */
    bool actionRunning = false;

    /** Whether the focused control is outlined: only after the keyboard moved the focus. */
    bool focusOutlineShown = false;

    void keyboardFocusMoved (juce::Component* focused);

    /** Tells the panel whenever the keyboard focus moves, so the outline moves with it. */
    struct FocusWatcher : public juce::FocusChangeListener
    {
        explicit FocusWatcher (DialogComponent& panelToTell)
            : panel (panelToTell)
        {
        }

        void globalFocusChanged (juce::Component* focused) override { panel.keyboardFocusMoved (focused); }

        DialogComponent& panel;
    };

    FocusWatcher focusWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogComponent)
};
