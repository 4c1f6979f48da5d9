#include "DialogComponent.h"

#include "PresetTemplate.h"
#include "WebAddresses.h"

const juce::String noFolderDefinedText ("(No folder defined)");

namespace
{
    juce::Font makeLabelFont()
    {
        return juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular");
    }

    void setUpLabel (juce::Label& label)
    {
        label.setFont (makeLabelFont());
        label.setJustificationType (juce::Justification::centredLeft);
        label.setEditable (false, false, false);
    }
} // namespace

DialogComponent::DialogComponent()
    : presetTemplate (presetTemplateText)
{
    auto addTextButton = [this] (std::unique_ptr<juce::TextButton>& button,
                                 const juce::String& name,
                                 const juce::String& text,
                                 const juce::String& tooltip,
                                 juce::Rectangle<int> bounds)
    {
        button = std::make_unique<juce::TextButton> (name);
        addAndMakeVisible (button.get());
        button->setTooltip (tooltip);
        button->setButtonText (text);
        button->addListener (this);
        button->setBounds (bounds);
    };

    auto addLabel = [this] (std::unique_ptr<juce::Label>& label,
                            const juce::String& name,
                            const juce::String& text)
    {
        label = std::make_unique<juce::Label> (name, text);
        addAndMakeVisible (label.get());
        setUpLabel (*label);
    };

    auto addLink = [this] (std::unique_ptr<juce::HyperlinkButton>& link,
                           const juce::String& text,
                           const juce::String& address,
                           juce::Rectangle<int> bounds)
    {
        link = std::make_unique<juce::HyperlinkButton> (text, juce::URL (address));
        addAndMakeVisible (link.get());
        link->setTooltip (TRANS (address));
        link->setButtonText (text);
        link->setBounds (bounds);
    };

    addTextButton (btnBrowse, "btnBrowse", TRANS ("Browse"), TRANS ("Browse for folder containing wave files"), { 8, 86, 128, 24 });

    sliderStartKey = std::make_unique<juce::Slider> ("sliderStartKey");
    addAndMakeVisible (sliderStartKey.get());
    sliderStartKey->setTooltip (TRANS ("Middle C is 60"));
    sliderStartKey->setRange (0, 127, 1);
    sliderStartKey->setSliderStyle (juce::Slider::IncDecButtons);
    sliderStartKey->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 80, 20);
    sliderStartKey->addListener (this);
    sliderStartKey->setBounds (8, 124, 128, 24);

    addLabel (labelStartKey, "labelStartKey", TRANS ("Note number for first sample"));
    addTextButton (btnCreate, "btnCreate", TRANS ("Create"), TRANS ("Create Decent Sampler XML file"), { 8, 161, 128, 24 });
    addLink (linkHomePage, {}, WebAddresses::homePage, { 8, 268, 480, 24 });
    addTextButton (btnHelp, "btnHelp", TRANS ("Help"), TRANS ("How to use this app"), { 504, 156, 80, 24 });
    addLink (linkDownload, TRANS ("Download Decent Sampler"), WebAddresses::download, { 392, 123, 200, 24 });
    addLabel (labelFolder, "labelFolder", {});
    addTextButton (btnLicense, "btnLicense", TRANS ("License"), TRANS ("View the EULA"), { 400, 156, 80, 24 });

    setSize (panelWidth, panelHeight);

    sliderStartKey->setValue (60);
    labelFolder->setText (noFolderDefinedText, juce::dontSendNotification);
}

DialogComponent::~DialogComponent()
{
    btnBrowse.reset();
    sliderStartKey.reset();
    labelStartKey.reset();
    btnCreate.reset();
    linkHomePage.reset();
    btnHelp.reset();
    linkDownload.reset();
    labelFolder.reset();
    btnLicense.reset();
}

void DialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void DialogComponent::resized()
{
    // Whatever size the parent asks for, the form stays at its fixed size.
    setSize (panelWidth, panelHeight);

    labelStartKey->setBounds (151, 124, proportionOfWidth (0.36f), 24);
    labelFolder->setBounds (151, 86, proportionOfWidth (0.7217f), 24);
}

void DialogComponent::buttonClicked (juce::Button*)
{
}

void DialogComponent::sliderValueChanged (juce::Slider*)
{
}
