// The generator panel's class: its controls built and laid out, its keys, actions and painting.
#include "DialogComponent.h"

#include "DialogLookAndFeel.h"
#include "FileNameCheck.h"
#include "FocusReturn.h"
#include "ListFocusTraverser.h"
#include "PanelControls.h"
#include "PanelLayout.h"
#include "PanelLook.h"
#include "PresetGenerator.h"
#include "PresetTemplate.h"
#include "QuilloryBinaryData.h"
#include "ScreenReaderText.h"
#include "WebAddresses.h"

#include <optional>

namespace
{
    /** The slider's value box, the one label among its children. */
    juce::Label* valueBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    /** The value a paging or end key moves the selector to, as a desktop's spin button moves:
        Page Up and Page Down by ten steps, Home and End to the ends of its range.
    */
    std::optional<double> valueAfterPagingKey (const juce::Slider& slider, const juce::KeyPress& key)
    {
        constexpr double pageSteps = 10.0;
        const auto range = slider.getRange();
        const auto page = pageSteps * slider.getInterval();

        if (key.isKeyCode (juce::KeyPress::pageUpKey))
            return juce::jmin (slider.getValue() + page, range.getEnd());

        if (key.isKeyCode (juce::KeyPress::pageDownKey))
            return juce::jmax (slider.getValue() - page, range.getStart());

        if (key.isKeyCode (juce::KeyPress::homeKey))
            return range.getStart();

        if (key.isKeyCode (juce::KeyPress::endKey))
            return range.getEnd();

        return std::nullopt;
    }
} // namespace

DialogComponent::DialogComponent()
    : DialogComponent (PanelDesktop::real())
{
}

DialogComponent::DialogComponent (PanelDesktop desktopToUse)
    : presetTemplate (presetTemplateText)
    , desktop (std::move (desktopToUse))
{
    const auto openPage = [this] (const juce::URL& page)
    {
        desktop.openInBrowser (page);
    };

    btnBrowse = PanelControls::addTextButton (*this, *this, "btnBrowse", PanelTexts::browse, PanelLayout::browseButton);
    sliderStartKey = PanelControls::addStartKeySlider (*this, *this);
    labelStartKey = PanelControls::addLabel (*this, std::make_unique<juce::Label> ("labelStartKey", TRANS (PanelTexts::startKeyName)));
    btnCreate = PanelControls::addTextButton (*this, *this, "btnCreate", PanelTexts::create, PanelLayout::createButton);
    linkHomePage = PanelControls::addLink (*this, {}, WebAddresses::homePage, PanelLayout::homePageLink, openPage);
    // The link lies over the promotional line and shows nothing of its own: its name begins
    // with the line a sighted user sees there.
    linkHomePage->setTitle (PanelTexts::promotionalLine() + ", " + TRANS (PanelTexts::homePageName));
    btnHelp = PanelControls::addTextButton (*this, *this, "btnHelp", PanelTexts::help, PanelLayout::helpButton);
    linkDownload = PanelControls::addLink (*this, TRANS (PanelTexts::downloadLink), WebAddresses::download, PanelLayout::downloadLink, openPage);
    auto folderLabel = std::make_unique<FolderLabel>();
    folderLabel->onTextShown = [this]
    {
        describeChosenFolder();
    };
    labelFolder = PanelControls::addLabel (*this, std::move (folderLabel));
    btnLicense = PanelControls::addTextButton (*this, *this, "btnLicense", PanelTexts::licence, PanelLayout::licenseButton);

    textHeading = PanelControls::addPaintedLineText (*this, "textHeading", TRANS (PanelTexts::heading), PanelLayout::heading);
    textCopyright = PanelControls::addPaintedLineText (*this, "textCopyright", TRANS (PanelTexts::copyrightNotice), PanelLayout::copyrightNotice);

    setUpKeyboardUse();
    setUpAccessKeys();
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
    // The panel takes the focus when the window gets it and hands it on to the first control
    // (focusGained), so the window opens on Browse, as a desktop's dialogs open on their first
    // control; a click on the panel's background leaves the focus where it is. The selector is
    // one stop, not its box and two buttons.
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    sliderStartKey->setWantsKeyboardFocus (true);

    // Clicks on the controls reach mouseDown too; and the outline follows the focus.
    addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (&focusWatcher);

    // The window opens on the first control, which looks as it always has until the focus
    // moves (keyboardFocusMoved).
    DialogLookAndFeel::hideFocusLook (*btnBrowse);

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

void DialogComponent::setUpAccessKeys()
{
    const auto alt = [] (char letter)
    {
        return juce::KeyPress (letter, juce::ModifierKeys::altModifier, 0);
    };

    accessKeys.add (*btnBrowse, { alt ('b') }, "<Alt>b");
    accessKeys.add (*btnCreate, { alt ('c') }, "<Alt>c");
    accessKeys.add (*btnLicense, { alt ('l') }, "<Alt>l");
    accessKeys.add (*btnHelp, { alt ('h'), juce::KeyPress (juce::KeyPress::F1Key) }, "<Alt>h;;F1");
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

void DialogComponent::focusGained (FocusChangeType)
{
    // Handed on before JUCE gives the panel its accessibility focus, so a screen reader is
    // told of the control alone, never of the panel.
    if (auto* first = ListFocusTraverser (getKeyboardFocusOrder()).getDefaultComponent (this))
        first->grabKeyboardFocus();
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

void DialogComponent::keyboardFocusMoved (juce::Component* focused)
{
    if (focused != nullptr && focused != btnBrowse.get())
        DialogLookAndFeel::showFocusLook (*btnBrowse);

    repaint();
}

void DialogComponent::showFocusOutline (bool shouldBeShown)
{
    focusOutlineShown = shouldBeShown;
    repaint();
}

bool DialogComponent::keyPressed (const juce::KeyPress& key)
{
    if (auto* button = accessKeys.buttonFor (key))
    {
        button->triggerClick();
        return true;
    }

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

    const auto selectorHasTheKey = control == sliderStartKey.get() && getCurrentlyFocusedComponent() == sliderStartKey.get();

    if (selectorHasTheKey)
    {
        if (const auto value = valueAfterPagingKey (*sliderStartKey, key))
        {
            sliderStartKey->setValue (*value, juce::sendNotificationSync);
            return true;
        }
    }

    const auto typed = key.getTextCharacter();

    if (selectorHasTheKey && (juce::CharacterFunctions::isDigit (typed) || typed == '-' || typed == '.'))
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
        g.setColour (PanelLook::lightBlue);
        g.drawRect (control->getBounds().expanded (2), 2);
    }
}

void DialogComponent::paint (juce::Graphics& g)
{
    g.fillAll (PanelLook::background);

    PanelLook::drawTextLine (g, TRANS (PanelTexts::heading), PanelLook::text, PanelLayout::heading);
    PanelLook::drawTextLine (g, TRANS (PanelTexts::copyrightNotice), PanelLook::text, PanelLayout::copyrightNotice);
    PanelLook::drawTextLine (g, PanelTexts::promotionalLine(), PanelLook::lightBlue, PanelLayout::promotionalLine);

    // Opaque, so the logo is drawn at full strength.
    const auto& box = PanelLayout::logo;
    g.setColour (PanelLook::background);
    g.drawImageWithin (logoImage, box.getX(), box.getY(), box.getWidth(), box.getHeight(), juce::RectanglePlacement::centred, false);
}

void DialogComponent::resized()
{
    // Whatever size the parent asks for, the form stays at its fixed size.
    setSize (panelWidth, panelHeight);

    labelStartKey->setBounds (PanelLayout::startKeyLabel.within (*this));
    labelFolder->setBounds (PanelLayout::folderLabel.within (*this));
}

void DialogComponent::buttonClicked (juce::Button* button)
{
    // The chooser and the message boxes run modal loops, in which a click queued before
    // they opened (two key presses in a row) would start a second action inside this one.
    if (actionRunning)
        return;

    const juce::ScopedValueSetter<bool> running (actionRunning, true);

    // Only a keyboard user's focus comes back. Create and Help always end in a message box;
    // Browse's chooser is a window of another program, which leaves JUCE's focus where it is
    // until the window hears of its loss.
    const FocusReturn focusReturn (*this,
                                   focusOutlineShown ? getCurrentlyFocusedComponent() : nullptr,
                                   button == btnCreate.get() || button == btnHelp.get());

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
        desktop.showMessage (juce::AlertWindow::WarningIcon, messageBoxTitle, PanelTexts::noFolderChosenMessage);
        return;
    }

    const juce::File folder (labelFolder->getText());
    const auto templateCopy = presetTemplate;
    const auto firstNote = (int) sliderStartKey->getValue();

    desktop.generatePreset (folder, firstNote, templateCopy);
}

void DialogComponent::showHelp()
{
    desktop.showMessage (juce::AlertWindow::InfoIcon, messageBoxTitle, PanelTexts::helpMessage);
}

void DialogComponent::openLicencePage()
{
    desktop.openInBrowser (juce::URL (WebAddresses::licence));
}
