#include "DialogComponent.h"

#include "DesktopPresetGenerator.h"
#include "PresetTemplate.h"
#include "QuilloryBinaryData.h"
#include "WebAddresses.h"

const juce::String noFolderDefinedText ("(No folder defined)");

namespace
{
    const char* const helpText =
        "1. Browse to a folder containing a collection of audio files (WAV or AIF).\n"
        "\n"
        "2. Choose the note number where the first sample should be assigned.\n"
        "\n"
        "3. Click the Create button to generate the DS preset used by Decent Sampler.\n"
        "   The preset will be saved to the same folder where the audio files are located.\n"
        "\n"
        "4. Open Decent Sampler in Tessaly or any other plugin host.\n"
        "\n"
        "5. Click FILE in Decent Sampler and select the created .dspreset\n"
        "\n"
        "6. Enjoy!\n"
        "\n"
        "\n"
        "Brought to you by the developers of Tessaly.\n"
        "\n"
        "\n"
        "Decent Sampler is a separate plugin developed by decent|SAMPLES";

    const char* const copyrightNotice = "Copyright (C) 2024 Kelvaro. All rights reserved.";

    juce::String promotionalLine()
    {
        return juce::String::fromUTF8 ("Try Tessaly\xc2\xae") + " - " + "the plugin host built for your sounds";
    }

    juce::Font makeTextFont (float height)
    {
        return juce::Font (height, juce::Font::plain).withTypefaceStyle ("Regular");
    }

    void drawTextLine (juce::Graphics& g, const juce::String& text, juce::Colour colour, juce::Rectangle<float> area)
    {
        g.setColour (colour);
        g.setFont (makeTextFont (20.0f));
        g.drawText (text, area, juce::Justification::centredLeft, true);
    }

    juce::Font makeLabelFont()
    {
        return makeTextFont (15.0f);
    }

    void setUpLabel (juce::Label& label)
    {
        label.setFont (makeLabelFont());
        label.setJustificationType (juce::Justification::centredLeft);
        label.setEditable (false, false, false);
    }
} // namespace

PanelDesktop PanelDesktop::real()
{
    PanelDesktop real;

    real.chooseFolder = chooseFolderOnDesktop;

    real.showMessage = [] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBox (icon, title, message, {}, nullptr);
    };

    real.openInBrowser = [] (const juce::URL& url)
    { url.launchInDefaultBrowser(); };

    real.generatePreset = [] (juce::File folder, int firstNote, juce::String templateText)
    {
        ::generatePreset (folder, firstNote, templateText);
    };

    return real;
}

DialogComponent::DialogComponent()
    : DialogComponent (PanelDesktop::real())
{
}

DialogComponent::DialogComponent (PanelDesktop desktopToUse)
    : presetTemplate (presetTemplateText)
    , desktop (std::move (desktopToUse))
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

    logoImage = juce::ImageCache::getFromMemory (QuilloryBinaryData::logo_png, QuilloryBinaryData::logo_pngSize);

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

    drawTextLine (g, TRANS ("Quillory"), juce::Colours::white, { 13.0f, 9.0f, 331.0f, 30.0f });
    drawTextLine (g, TRANS (copyrightNotice), juce::Colours::white, { 13.0f, 235.0f, 443.0f, 30.0f });
    drawTextLine (g, promotionalLine(), juce::Colour (0xff00c4ff), { 13.0f, 265.0f, 523.0f, 30.0f });

    // Opaque, so the logo is drawn at full strength.
    g.setColour (juce::Colours::black);
    g.drawImageWithin (logoImage, 359, 0, 249, 67, juce::RectanglePlacement::centred, false);
}

void DialogComponent::resized()
{
    // Whatever size the parent asks for, the form stays at its fixed size.
    setSize (panelWidth, panelHeight);

    labelStartKey->setBounds (151, 124, proportionOfWidth (0.36f), 24);
    labelFolder->setBounds (151, 86, proportionOfWidth (0.7217f), 24);
}

void DialogComponent::buttonClicked (juce::Button* button)
{
    if (button == btnBrowse.get())
        browseForFolder();
    else if (button == btnCreate.get())
        createPreset();
    else if (button == btnHelp.get())
        showHelp();
    else if (button == btnLicense.get())
        openLicencePage();
}

void DialogComponent::sliderValueChanged (juce::Slider*)
{
}

void DialogComponent::browseForFolder()
{
    const auto choice = desktop.chooseFolder();

    // A chooser that gave no usable folder forgets any folder chosen before.
    const auto chosen = choice.outcome == FolderChoice::Outcome::chosen;
    labelFolder->setText (chosen ? choice.folder.getFullPathName() : noFolderDefinedText, juce::dontSendNotification);

    if (choice.outcome == FolderChoice::Outcome::pathNotUtf8)
        desktop.showMessage (juce::AlertWindow::WarningIcon, messageBoxTitle, pathNotUtf8Message (choice.readablePath));
}

void DialogComponent::createPreset()
{
    if (labelFolder->getText() == noFolderDefinedText)
    {
        desktop.showMessage (juce::AlertWindow::WarningIcon, messageBoxTitle, "Please browse to a folder containing audio files");
        return;
    }

    const juce::File folder (labelFolder->getText());
    const auto templateCopy = presetTemplate;
    const auto firstNote = (int) sliderStartKey->getValue();

    desktop.generatePreset (folder, firstNote, templateCopy);
}

void DialogComponent::showHelp()
{
    desktop.showMessage (juce::AlertWindow::InfoIcon, messageBoxTitle, helpText);
}

void DialogComponent::openLicencePage()
{
    desktop.openInBrowser (juce::URL (WebAddresses::licence));
}
