#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the folder label shows while no folder has been chosen. */
extern const juce::String noFolderDefinedText;

/** The one panel of the main window: choose a folder and a first note, then create the
    preset. Its size is fixed at 600 x 300.
*/
class DialogComponent : public juce::Component, public juce::Button::Listener, public juce::Slider::Listener
{
public:
    DialogComponent();
    ~DialogComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

    /** The template that Create hands to the generator. */
    const juce::String& getPresetTemplate() const noexcept { return presetTemplate; }

    static constexpr int panelWidth = 600;
    static constexpr int panelHeight = 300;

private:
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

    juce::Image logoImage;

    juce::TooltipWindow tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogComponent)
};
