#include "DialogComponent.h"

#include "DesktopLauncher.h"
#include "DesktopPresetGenerator.h"
#include "FileNameCheck.h"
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

    const char* const headingText = "Quillory";
    const char* const copyrightNotice = "Copyright (C) 2024 Kelvaro. All rights reserved.";

    juce::String promotionalLine()
    {
        return juce::String::fromUTF8 ("Try Tessaly\xc2\xae") + " - " + "the plugin host built for your sounds";
    }

    // Where the three painted lines lie: drawn there, and read there by screen readers.
    const juce::Rectangle<float> headingArea { 13.0f, 9.0f, 331.0f, 30.0f };
    const juce::Rectangle<float> copyrightArea { 13.0f, 235.0f, 443.0f, 30.0f };
    const juce::Rectangle<float> promotionalArea { 13.0f, 265.0f, 523.0f, 30.0f };

    /** The system's sans-serif face, regular, at the height. Made from a description, the
        one way to name a font that JUCE 7 has and JUCE 8 does not deprecate.
    */
    juce::Font makeTextFont (float height)
    {
        return juce::Font::fromString ("; " + juce::String (height) + " Regular");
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

    /** The light blue of the promotional line: more than 10:1 against the black panel. */
    const juce::Colour focusOutlineColour (0xff00c4ff);

    /** The folder label, which a screen reader names "Folder" and reads the path as its value
        (a plain label offers its text as its name).
    */
    class FolderLabel : public juce::Label
    {
    public:
        FolderLabel()
            : juce::Label ("labelFolder")
        {
            setTitle (TRANS ("Folder"));
        }

        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
        {
            return std::make_unique<Handler> (*this);
        }

        /** Called whenever the label shows another text. */
        std::function<void()> onTextShown;

    protected:
        // A JUCE label tells screen readers nothing when its text changes.
        void textWasChanged() override
        {
            if (auto* handler = getAccessibilityHandler())
                handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);

            if (onTextShown != nullptr)
                onTextShown();
        }

    private:
        class PathValue : public juce::AccessibilityTextValueInterface
        {
        public:
            explicit PathValue (juce::Label& labelToRead)
                : label (labelToRead)
            {
            }

            bool isReadOnly() const override { return true; }
            juce::String getCurrentValueAsString() const override { return label.getText(); }
            void setValueAsString (const juce::String&) override {}

        private:
            juce::Label& label;
        };

        class Handler : public juce::AccessibilityHandler
        {
        public:
            explicit Handler (juce::Label& label)
                : juce::AccessibilityHandler (label, juce::AccessibilityRole::label, {}, { std::make_unique<PathValue> (label) })
            {
            }
        };
    };

    /** A line of text the panel paints, offered to screen readers as a label lying exactly
        over it, so that reading the whole window and reviewing it line by line reach it. It
        paints nothing and takes neither clicks nor the keyboard focus: the panel looks and
        works as it would without it.
    */
    class PaintedLineText : public juce::Component
    {
    public:
        PaintedLineText (const juce::String& name, const juce::String& paintedText, juce::Rectangle<float> paintedArea)
            : juce::Component (name)
            , text (paintedText)
        {
            setTitle (text);
            setInterceptsMouseClicks (false, false);
            setWantsKeyboardFocus (false);
            setBounds (paintedArea.toNearestInt());
        }

        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
        {
            return std::make_unique<Handler> (*this);
        }

        const juce::String& getText() const noexcept { return text; }

    private:
        class TextValue : public juce::AccessibilityTextValueInterface
        {
        public:
            explicit TextValue (const PaintedLineText& lineToRead)
                : line (lineToRead)
            {
            }

            bool isReadOnly() const override { return true; }
            juce::String getCurrentValueAsString() const override { return line.getText(); }
            void setValueAsString (const juce::String&) override {}

        private:
            const PaintedLineText& line;
        };

        class Handler : public juce::AccessibilityHandler
        {
        public:
            explicit Handler (PaintedLineText& line)
                : juce::AccessibilityHandler (line, juce::AccessibilityRole::label, {}, { std::make_unique<TextValue> (line) })
            {
            }
        };

        juce::String text;
    };

    /** Tab and Shift+Tab visit a fixed list of controls, wrapping round at either end. */
    class ListFocusTraverser : public juce::ComponentTraverser
    {
    public:
        explicit ListFocusTraverser (std::vector<juce::Component*> stopsInOrder)
            : stops (std::move (stopsInOrder))
        {
        }

        juce::Component* getDefaultComponent (juce::Component* parent) override
        {
            const auto within = getAllComponents (parent);
            return within.empty() ? nullptr : within.front();
        }

        juce::Component* getNextComponent (juce::Component* current) override { return step (current, 1); }
        juce::Component* getPreviousComponent (juce::Component* current) override { return step (current, -1); }

        std::vector<juce::Component*> getAllComponents (juce::Component* parent) override
        {
            std::vector<juce::Component*> within;

            for (auto* stop : stops)
                if (parent == nullptr || parent->isParentOf (stop))
                    within.push_back (stop);

            return within;
        }

    private:
        juce::Component* step (juce::Component* current, int direction) const
        {
            const auto count = (int) stops.size();

            if (count == 0)
                return nullptr;

            for (int i = 0; i < count; ++i)
                if (stops[(size_t) i] == current || stops[(size_t) i]->isParentOf (current))
                    return stops[(size_t) ((i + direction + count) % count)];

            return direction > 0 ? stops.front() : stops.back();
        }

        std::vector<juce::Component*> stops;
    };

    /** A link that opens its page through the panel's desktop rather than JUCE's own
        browser launch.
    */
    class DesktopLink : public juce::HyperlinkButton
    {
    public:
        DesktopLink (const juce::String& linkText, const juce::URL& address, std::function<void (const juce::URL&)> openPage)
            : juce::HyperlinkButton (linkText, address)
            , open (std::move (openPage))
        {
        }

    protected:
        void clicked() override { open (getURL()); }

    private:
        // Declared as well, so that the override above hides nothing of Button's.
        void clicked (const juce::ModifierKeys&) override { clicked(); }

        std::function<void (const juce::URL&)> open;
    };

    juce::Label* valueBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }
} // namespace

juce::String pathNotUtf8Message (const juce::String& readablePath)
{
    return "The chosen folder cannot be used, because its path is not valid UTF-8:\n\n" + readablePath;
}

juce::String unusableAnswerMessage (FolderChoice::Problem problem, const juce::String& readableAnswer)
{
    const juce::String start ("The chosen folder cannot be used, because ");

    switch (problem)
    {
        case FolderChoice::Problem::emptyPath:
            return start + "the folder chooser gave an empty path.";
        case FolderChoice::Problem::noPathGiven:
            return start + "the folder chooser could not give its path, as happens when a folder's name is not valid UTF-8.";
        case FolderChoice::Problem::nulByte:
            return start + "the path the folder chooser gave holds a NUL byte.";
        case FolderChoice::Problem::notAbsolute:
        case FolderChoice::Problem::none:
            break;
    }

    return start + "the path the folder chooser gave is not absolute:\n\n" + readableAnswer;
}

PanelDesktop PanelDesktop::real()
{
    PanelDesktop real;

    real.chooseFolder = chooseFolderOnDesktop;

    real.showMessage = [] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
    {
        juce::AlertWindow::showMessageBox (icon, title, message, {}, nullptr);
    };

    real.openInBrowser = [] (const juce::URL& url)
    {
        openWebPage (url);
    };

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
        button->setDescription (tooltip);
        button->setButtonText (text);
        button->addListener (this);
        button->setBounds (bounds);
    };

    auto addLabel = [this] (std::unique_ptr<juce::Label>& label, std::unique_ptr<juce::Label> made)
    {
        label = std::move (made);
        addAndMakeVisible (label.get());
        setUpLabel (*label);
    };

    auto addLink = [this] (std::unique_ptr<juce::HyperlinkButton>& link,
                           const juce::String& text,
                           const juce::String& address,
                           juce::Rectangle<int> bounds)
    {
        link = std::make_unique<DesktopLink> (text, juce::URL (address), [this] (const juce::URL& page)
                                              {
                                                  desktop.openInBrowser (page);
                                              });
        addAndMakeVisible (link.get());
        link->setTooltip (TRANS (address));
        link->setDescription (TRANS (address));
        link->setButtonText (text);
        link->setBounds (bounds);
    };

    addTextButton (btnBrowse, "btnBrowse", TRANS ("Browse"), TRANS ("Browse for folder containing wave files"), { 8, 86, 128, 24 });

    sliderStartKey = std::make_unique<juce::Slider> ("sliderStartKey");
    addAndMakeVisible (sliderStartKey.get());
    sliderStartKey->setTooltip (TRANS ("Middle C is 60"));
    sliderStartKey->setTitle (TRANS ("Note number for first sample"));
    sliderStartKey->setDescription (TRANS ("Middle C is 60"));
    sliderStartKey->setRange (0, 127, 1);
    sliderStartKey->setSliderStyle (juce::Slider::IncDecButtons);
    sliderStartKey->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 80, 20);
    sliderStartKey->addListener (this);
    sliderStartKey->setBounds (8, 124, 128, 24);

    addLabel (labelStartKey, std::make_unique<juce::Label> ("labelStartKey", TRANS ("Note number for first sample")));
    addTextButton (btnCreate, "btnCreate", TRANS ("Create"), TRANS ("Create Decent Sampler XML file"), { 8, 161, 128, 24 });
    addLink (linkHomePage, {}, WebAddresses::homePage, { 8, 268, 480, 24 });
    // The link lies over the promotional line and shows nothing of its own: its name begins
    // with the line a sighted user sees there.
    linkHomePage->setTitle (promotionalLine() + ", " + TRANS ("Kelvaro home page"));
    addTextButton (btnHelp, "btnHelp", TRANS ("Help"), TRANS ("How to use this app"), { 504, 156, 80, 24 });
    addLink (linkDownload, TRANS ("Download Decent Sampler"), WebAddresses::download, { 392, 123, 200, 24 });
    auto folderLabel = std::make_unique<FolderLabel>();
    folderLabel->onTextShown = [this]
    {
        describeChosenFolder();
    };
    addLabel (labelFolder, std::move (folderLabel));
    addTextButton (btnLicense, "btnLicense", TRANS ("License"), TRANS ("View the EULA"), { 400, 156, 80, 24 });

    auto addPaintedLineText = [this] (std::unique_ptr<juce::Component>& line, const juce::String& name, const juce::String& text, juce::Rectangle<float> area)
    {
        line = std::make_unique<PaintedLineText> (name, text, area);
        addAndMakeVisible (line.get());
    };

    addPaintedLineText (textHeading, "textHeading", TRANS (headingText), headingArea);
    addPaintedLineText (textCopyright, "textCopyright", TRANS (copyrightNotice), copyrightArea);

    setUpKeyboardUse();
    setUpReadingOrder();

    // Decoded once and held by the panel alone: JUCE's image cache would check it every two
    // seconds for as long as the panel holds it.
    logoImage = juce::ImageFileFormat::loadFrom (QuilloryBinaryData::logo_png, (size_t) QuilloryBinaryData::logo_pngSize);

    setSize (panelWidth, panelHeight);

    sliderStartKey->setValue (60);
    labelFolder->setText (noFolderDefinedText, juce::dontSendNotification);
}

DialogComponent::~DialogComponent()
{
    juce::Desktop::getInstance().removeFocusChangeListener (&focusWatcher);

    btnBrowse.reset();
    sliderStartKey.reset();
    labelStartKey.reset();
    btnCreate.reset();
    linkHomePage.reset();
    btnHelp.reset();
    linkDownload.reset();
    labelFolder.reset();
    btnLicense.reset();
    textHeading.reset();
    textCopyright.reset();
}

std::vector<juce::Component*> DialogComponent::getKeyboardFocusOrder() const
{
    // As a reader takes the panel in: the left column from the top, the right column, then
    // the link along the bottom.
    return { btnBrowse.get(), sliderStartKey.get(), btnCreate.get(), linkDownload.get(), btnLicense.get(), btnHelp.get(), linkHomePage.get() };
}

void DialogComponent::setUpReadingOrder()
{
    // Screen readers list the controls in the order Tab visits them, each label after the
    // control it belongs to, and the painted lines where they stand: the heading first, the
    // copyright notice just above the link that lies over the promotional line.
    juce::Component* const readingOrder[] = { textHeading.get(), btnBrowse.get(), labelFolder.get(), sliderStartKey.get(), labelStartKey.get(), btnCreate.get(), linkDownload.get(), btnLicense.get(), btnHelp.get(), textCopyright.get(), linkHomePage.get() };
    int position = 0;

    for (auto* control : readingOrder)
        control->setExplicitFocusOrder (++position);
}

void DialogComponent::setUpKeyboardUse()
{
    // The panel takes the focus when the window gets it, so that the first Tab goes to the
    // first control; the selector is one stop, not its box and two buttons.
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    sliderStartKey->setWantsKeyboardFocus (true);

    // Clicks on the controls reach mouseDown too; and the outline follows the focus.
    addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (&focusWatcher);

    // A number typed into the selector's box goes back to the selector once it is entered.
    if (auto* valueBox = valueBoxOf (*sliderStartKey))
    {
        // The box's editor stands in for the selector while it is open, so a screen reader
        // names it as it names the selector.
        valueBox->onEditorShow = [this, valueBox]
        {
            if (auto* editor = valueBox->getCurrentTextEditor())
            {
                editor->setTitle (sliderStartKey->getTitle());
                editor->setDescription (sliderStartKey->getDescription());
            }
        };

        valueBox->onEditorHide = [this]
        {
            auto* focused = getCurrentlyFocusedComponent();

            if (sliderStartKey->isShowing() && (focused == nullptr || sliderStartKey->isParentOf (focused)))
            {
                sliderStartKey->grabKeyboardFocus();
                giveStartKeyTheScreenReaderFocus();
            }
        };
    }
}

void DialogComponent::giveStartKeyTheScreenReaderFocus()
{
    // The box is still modal while its editor hides, and JUCE gives a control that a modal
    // component blocks no accessibility focus: the selector has the keyboard focus then but
    // a screen reader's focus would stay on the editor that is going. Once the box has let
    // go, the selector takes it, and a screen reader speaks it with the note taken.
    juce::MessageManager::callAsync ([slider = juce::Component::SafePointer<juce::Slider> (sliderStartKey.get())]
                                     {
                                         if (slider != nullptr && slider->hasKeyboardFocus (false))
                                             if (auto* handler = slider->getAccessibilityHandler())
                                                 handler->grabFocus();
                                     });
}

std::unique_ptr<juce::ComponentTraverser> DialogComponent::createKeyboardFocusTraverser()
{
    return std::make_unique<ListFocusTraverser> (getKeyboardFocusOrder());
}

juce::Component* DialogComponent::getFocusedControl() const
{
    if (auto* focused = getCurrentlyFocusedComponent())
        for (auto* control : getKeyboardFocusOrder())
            if (control == focused || control->isParentOf (focused))
                return control;

    return nullptr;
}

void DialogComponent::mouseDown (const juce::MouseEvent&)
{
    // The outline is for keyboard users: a click anywhere on the panel hides it again, so a
    // mouse user's panel looks as it always has.
    showFocusOutline (false);
}

void DialogComponent::showFocusOutline (bool shouldBeShown)
{
    focusOutlineShown = shouldBeShown;
    repaint();
}

bool DialogComponent::keyPressed (const juce::KeyPress& key)
{
    // Tab and Shift+Tab are left to JUCE, which moves the focus along the traverser's order.
    if (key.isKeyCode (juce::KeyPress::tabKey))
    {
        showFocusOutline (true);
        return false;
    }

    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    auto* control = getFocusedControl();

    if (key.isKeyCode (juce::KeyPress::spaceKey))
    {
        if (auto* button = dynamic_cast<juce::Button*> (control))
        {
            button->triggerClick();
            return true;
        }
    }

    const auto typed = key.getTextCharacter();

    if (control == sliderStartKey.get() && getCurrentlyFocusedComponent() == sliderStartKey.get()
        && (juce::CharacterFunctions::isDigit (typed) || typed == '-' || typed == '.'))
    {
        startTypingIntoStartKeyBox (typed);
        return true;
    }

    return false;
}

void DialogComponent::startTypingIntoStartKeyBox (juce::juce_wchar firstCharacter)
{
    if (auto* valueBox = valueBoxOf (*sliderStartKey))
    {
        valueBox->showEditor();

        if (auto* editor = valueBox->getCurrentTextEditor())
            editor->insertTextAtCaret (juce::String::charToString (firstCharacter));
    }
}

void DialogComponent::paintOverChildren (juce::Graphics& g)
{
    if (! focusOutlineShown)
        return;

    if (auto* control = getFocusedControl())
    {
        g.setColour (focusOutlineColour);
        g.drawRect (control->getBounds().expanded (2), 2);
    }
}

void DialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    drawTextLine (g, TRANS (headingText), juce::Colours::white, headingArea);
    drawTextLine (g, TRANS (copyrightNotice), juce::Colours::white, copyrightArea);
    drawTextLine (g, promotionalLine(), juce::Colour (0xff00c4ff), promotionalArea);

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
    // The chooser and the message boxes run modal loops, in which a click queued before
    // they opened (two key presses in a row) would start a second action inside this one.
    if (actionRunning)
        return;

    const juce::ScopedValueSetter<bool> running (actionRunning, true);

    // A message box or the chooser takes the keyboard focus; for a keyboard user it comes
    // back to the control that had it. (A mouse user's click leaves the focus to the desktop,
    // as it always has.)
    const juce::Component::SafePointer<juce::Component> focusedBefore (focusOutlineShown ? getCurrentlyFocusedComponent() : nullptr);

    // Create and Help always end in a message box. Browse's chooser is a window of another
    // program, which leaves JUCE's focus where it is until the window hears of its loss.
    if (focusedBefore != nullptr && (button == btnCreate.get() || button == btnHelp.get()))
        makeTheWindowRememberTheFocusedControl();

    if (button == btnBrowse.get())
        browseForFolder();
    else if (button == btnCreate.get())
        createPreset();
    else if (button == btnHelp.get())
        showHelp();
    else if (button == btnLicense.get())
        openLicencePage();

    if (focusedBefore != nullptr && isParentOf (focusedBefore) && focusedBefore->isShowing()
        && ! focusedBefore->hasKeyboardFocus (false))
        focusedBefore->grabKeyboardFocus();
}

void DialogComponent::makeTheWindowRememberTheFocusedControl()
{
    // When the window gets the desktop's focus back, JUCE gives the keyboard focus to the
    // control that had it when the window last heard that it lost the desktop's focus, even
    // over a control focused meanwhile. A message box takes JUCE's focus at once, often before
    // the window hears of its loss, and then the window remembers an older control: the one
    // that opened the box before. Told now, while the control that opens this box has the
    // focus, the window remembers that one, whichever comes first once the box has gone.
    if (auto* peer = getPeer(); peer != nullptr && peer->isFocused())
        peer->handleFocusLoss();
}

void DialogComponent::sliderValueChanged (juce::Slider*)
{
}

void DialogComponent::browseForFolder()
{
    const auto shown = labelFolder->getText();
    const auto choice = desktop.chooseFolder (shown == noFolderDefinedText ? juce::File() : juce::File (shown));

    // A chooser that gave no usable folder forgets any folder chosen before.
    labelFolder->setText (noFolderDefinedText, juce::dontSendNotification);

    if (choice.outcome == FolderChoice::Outcome::cancelled)
        return;

    const auto& path = choice.path;
    const auto readablePath = readableFileName (path.data(), path.size());

    if (choice.outcome == FolderChoice::Outcome::unusable)
    {
        desktop.showMessage (juce::AlertWindow::WarningIcon, messageBoxTitle, unusableAnswerMessage (choice.problem, readablePath));
        return;
    }

    if (checkFileName (path.data(), path.size()) == FileNameProblem::invalidEncoding)
    {
        desktop.showMessage (juce::AlertWindow::WarningIcon, messageBoxTitle, pathNotUtf8Message (readablePath));
        return;
    }

    labelFolder->setText (juce::File (juce::String::fromUTF8 (path.data(), (int) path.size())).getFullPathName(), juce::dontSendNotification);
}

void DialogComponent::describeChosenFolder()
{
    // A screen reader hears the chosen folder where the focus stays, on Browse: as its
    // description changes, and whenever Browse is read.
    const auto folder = labelFolder->getText();
    const auto tooltip = btnBrowse->getTooltip();

    btnBrowse->setDescription (folder == noFolderDefinedText ? tooltip : tooltip + ". " + labelFolder->getTitle() + ": " + folder);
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
