/*
 * Clicks the panel's buttons and links, or presses their access keys, and checks what the panel
 * then asks of the desktop around it. FakeDesktop supplies the callbacks: it answers the folder
 * chooser from a queue and records each message, opened page and generator call, so no dialog,
 * browser or file is involved. Clicks are posted to the message loop, so a test has to run the
 * loop before it looks at the records. The later fixtures put the panel in a window, because
 * access keys are also checked through accessibility handlers, which exist only there.
 */
#include "DialogComponent.h"
#include "MessageLoop.h"
#include "PanelChildren.h"
#include "PresetTemplate.h"
#include "WebAddresses.h"

#include <quillory_atspi/model/Mapping.h>

#include <gtest/gtest.h>

using paneltest::childOf;

namespace
{
    /** Stands in for the desktop: answers the chooser from a queue and records the rest. */
    struct FakeDesktop
    {
        struct Message
        {
            juce::MessageBoxIconType icon;
            juce::String title, text;
        };

        struct GeneratorCall
        {
            juce::File folder;
            int firstNote;
            juce::String templateText;
        };

        // The callbacks hold a pointer to this object, so it must stay where it is and outlive any
        // panel made with them. Calling this more than once is fine: the desktops then share one
        // set of records.
        PanelDesktop make()
        {
            PanelDesktop desktop;

            desktop.chooseFolder = [this] (const juce::File& lastFolder)
            {
                ++chooserRuns;
                chooserStartFolders.push_back (lastFolder);

                // With no answer left the chooser counts as cancelled, so a test that queues too
                // few answers goes on as if the user had backed out.
                if (chooserAnswers.empty())
                    return FolderChoice::cancelled();

                // Answers are used in the order they were queued; the front one is copied before
                // the erase destroys it.
                auto answer = chooserAnswers.front();
                chooserAnswers.erase (chooserAnswers.begin());
                return answer;
            };

            desktop.showMessage = [this] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
            {
                messages.push_back ({ icon, title, text });
            };

            desktop.openInBrowser = [this] (const juce::URL& url)
            {
                // The false leaves out any query parameters held by the URL, so the record is the
                // plain address.
                pagesOpened.add (url.toString (false));
            };

            desktop.generatePreset = [this] (juce::File folder, int firstNote, juce::String templateText)
            {
                generatorCalls.push_back ({ folder, firstNote, templateText });
            };

            return desktop;
        }

        std::vector<FolderChoice> chooserAnswers;
        int chooserRuns = 0;
        // The folder the panel passed in at each run, a default File when it had none to offer.
        std::vector<juce::File> chooserStartFolders;
        std::vector<Message> messages;
        juce::StringArray pagesOpened;
        std::vector<GeneratorCall> generatorCalls;
    };

    /** Clicks a button as the user does: the click arrives through the message loop. */
    void click (DialogComponent& panel, const juce::String& buttonName)
    {
        childOf<juce::Button> (panel, buttonName).triggerClick();
        // triggerClick only posts the click. Without this run of the loop it would still be
        // pending when the test makes its checks.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }

    juce::String folderLabelText (DialogComponent& panel)
    {
        return childOf<juce::Label> (panel, "labelFolder").getText();
    }

    // The tests compare paths and never create these folders.
    const juce::File someFolder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Piano");
    const juce::File otherFolder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Drums kit");

    class PanelActions : public testing::Test
    {
    protected:
        // Declared before the panels so that it is built first and destroyed last, since their
        // callbacks point to it.
        FakeDesktop fake;
        DialogComponent panel { fake.make() };
        // Empty except in the test on queued clicks, which needs a panel whose callbacks refer
        // back to the panel itself.
        std::unique_ptr<DialogComponent> panelWithQueuedClicks;
    };

    // Requires exactly one message and no generator call. The size is asserted before the element
    // is read, but a failed ASSERT leaves only this function and the calling test goes on.
    void expectMissingFolderWarning (const FakeDesktop& fake)
    {
        ASSERT_EQ (fake.messages.size(), 1u);
        EXPECT_EQ (fake.messages[0].icon, juce::AlertWindow::WarningIcon);
        EXPECT_EQ (fake.messages[0].title, "Quillory");
        EXPECT_EQ (fake.messages[0].text, "Please browse to a folder containing audio files");
        EXPECT_TRUE (fake.generatorCalls.empty());
    }
} // namespace

TEST_F (PanelActions, CreateBeforeAnyBrowseWarnsAndDoesNotGenerate)
{
    click (panel, "btnCreate");

    expectMissingFolderWarning (fake);
}

TEST_F (PanelActions, BrowseShowsTheChosenFolderAndCreateHandsItOnWithNoteAndTemplate)
{
    fake.chooserAnswers = { FolderChoice::chosen (someFolder) };

    click (panel, "btnBrowse");
    EXPECT_EQ (folderLabelText (panel), someFolder.getFullPathName());

    click (panel, "btnCreate");

    ASSERT_EQ (fake.generatorCalls.size(), 1u);
    EXPECT_EQ (fake.generatorCalls[0].folder, someFolder);
    // The selector has not been touched, so this is its starting value.
    EXPECT_EQ (fake.generatorCalls[0].firstNote, 60);
    EXPECT_EQ (fake.generatorCalls[0].templateText, juce::String (presetTemplateText));
    EXPECT_TRUE (fake.messages.empty());
    EXPECT_EQ (folderLabelText (panel), someFolder.getFullPathName());
}

TEST_F (PanelActions, CreateHandsOnTheSelectorValueAtTheTimeOfTheClick)
{
    fake.chooserAnswers = { FolderChoice::chosen (someFolder) };
    click (panel, "btnBrowse");

    auto& slider = childOf<juce::Slider> (panel, "sliderStartKey");

    // An ordinary note and both ends of the range; 0 shows that a note of zero is passed on like
    // any other. The folder is browsed to once and serves all three clicks.
    for (auto value : { 72.0, 0.0, 127.0 })
    {
        slider.setValue (value);
        click (panel, "btnCreate");
    }

    ASSERT_EQ (fake.generatorCalls.size(), 3u);
    EXPECT_EQ (fake.generatorCalls[0].firstNote, 72);
    EXPECT_EQ (fake.generatorCalls[1].firstNote, 0);
    EXPECT_EQ (fake.generatorCalls[2].firstNote, 127);
}

TEST_F (PanelActions, ACancelledBrowseForgetsTheFolderChosenBefore)
{
    // Two answers for three browses: the third finds the queue empty and is cancelled as well. It
    // is there to show which folder the chooser is started from after a cancel.
    fake.chooserAnswers = { FolderChoice::chosen (someFolder), FolderChoice::cancelled() };

    click (panel, "btnBrowse");
    click (panel, "btnBrowse");
    click (panel, "btnBrowse");
    EXPECT_EQ (folderLabelText (panel), "(No folder defined)");
    // The third entry is an empty File and not the first folder, so the cancel made the panel
    // forget it. The extra parentheses keep the commas inside the braces from splitting the
    // macro's arguments.
    EXPECT_EQ (fake.chooserStartFolders, (std::vector<juce::File> { juce::File(), someFolder, juce::File() }));

    click (panel, "btnCreate");
    expectMissingFolderWarning (fake);
}

TEST_F (PanelActions, AFolderWhosePathIsNotUtf8IsRefusedWithAWarningAndNothingIsWritten)
{
    // A lone 0x80 is a continuation byte with nothing before it, which is not valid UTF-8. The
    // literal is split because the c of "cello" is a hex digit and would otherwise be read as part
    // of the escape.
    fake.chooserAnswers = { FolderChoice::chosen (someFolder), FolderChoice::chosen (std::string ("/tmp/\x80"
                                                                                                  "cello")) };

    // The first browse gives the panel a good folder, so that the label and the Create click below
    // show the refused one clearing it and not merely being ignored.
    click (panel, "btnBrowse");
    click (panel, "btnBrowse");

    EXPECT_EQ (folderLabelText (panel), "(No folder defined)");
    ASSERT_EQ (fake.messages.size(), 1u);
    EXPECT_EQ (fake.messages[0].icon, juce::AlertWindow::WarningIcon);
    EXPECT_EQ (fake.messages[0].title, "Quillory");
    // The message shows the bad byte as the four characters of its escape, hence the doubled
    // backslash.
    EXPECT_EQ (fake.messages[0].text, "The chosen folder cannot be used, because its path is not valid UTF-8:\n\n/tmp/\\x80cello");

    click (panel, "btnCreate");
    EXPECT_TRUE (fake.generatorCalls.empty());
}

TEST_F (PanelActions, EveryBrowseRunsTheChooserAgain)
{
    fake.chooserAnswers = { FolderChoice::chosen (someFolder), FolderChoice::chosen (otherFolder) };

    click (panel, "btnBrowse");
    click (panel, "btnBrowse");

    EXPECT_EQ (fake.chooserRuns, 2);
    EXPECT_EQ (folderLabelText (panel), otherFolder.getFullPathName());
    // The first run has no folder to start from and the second is given the one chosen first, so
    // the panel passes on its latest choice.
    EXPECT_EQ (fake.chooserStartFolders, (std::vector<juce::File> { juce::File(), someFolder })) << "the chooser did not start near the folder chosen last";
}

TEST_F (PanelActions, HelpShowsTheInstructionsAndChangesNothing)
{
    const juce::String expectedHelp (
        "1. Browse to a folder containing a collection of audio files (WAV or AIF).\n\n"
        "2. Choose the note number where the first sample should be assigned.\n\n"
        "3. Click the Create button to generate the DS preset used by Decent Sampler.\n"
        "   The preset will be saved to the same folder where the audio files are located.\n\n"
        "4. Open Decent Sampler in Tessaly or any other plugin host.\n\n"
        "5. Click FILE in Decent Sampler and select the created .dspreset\n\n"
        "6. Enjoy!\n\n\n"
        "Brought to you by the developers of Tessaly.\n\n\n"
        "Decent Sampler is a separate plugin developed by decent|SAMPLES");

    click (panel, "btnHelp");

    ASSERT_EQ (fake.messages.size(), 1u);
    EXPECT_EQ (fake.messages[0].icon, juce::AlertWindow::InfoIcon);
    EXPECT_EQ (fake.messages[0].title, "Quillory");
    EXPECT_EQ (fake.messages[0].text, expectedHelp);
    // From here on the checks cover what Help must leave alone: the folder, the note, the
    // generator and the chooser.
    EXPECT_EQ (folderLabelText (panel), "(No folder defined)");
    EXPECT_EQ (childOf<juce::Slider> (panel, "sliderStartKey").getValue(), 60.0);
    EXPECT_TRUE (fake.generatorCalls.empty());
    EXPECT_EQ (fake.chooserRuns, 0);
}

TEST_F (PanelActions, LicenseOpensTheLicencePageEachTime)
{
    click (panel, "btnLicense");
    click (panel, "btnLicense");

    EXPECT_EQ (fake.pagesOpened, juce::StringArray ({ WebAddresses::licence, WebAddresses::licence }));
    EXPECT_TRUE (fake.messages.empty());
}

TEST_F (PanelActions, AClickFromAnyOtherButtonDoesNothing)
{
    // The listener callback is called directly, without the message loop, with buttons that are
    // not the panel's own actions. The second one, with the empty name, is the home-page link.
    panel.buttonClicked (&childOf<juce::HyperlinkButton> (panel, "Download Decent Sampler"));
    panel.buttonClicked (&childOf<juce::HyperlinkButton> (panel, ""));

    EXPECT_TRUE (fake.messages.empty());
    EXPECT_TRUE (fake.pagesOpened.isEmpty());
    EXPECT_TRUE (fake.generatorCalls.empty());
    EXPECT_EQ (fake.chooserRuns, 0);
}

TEST_F (PanelActions, AnAnswerThatCannotBeAPathIsRefusedWithItsReason)
{
    using Problem = FolderChoice::Problem;
    // The beginning shared by the messages; each case adds its own reason.
    const juce::String start ("The chosen folder cannot be used, because ");

    struct Case
    {
        FolderChoice answer;
        juce::String expectedMessage;
    };

    // The NUL case passes its length, 8, because a std::string built from the bare literal would
    // stop at the NUL and hold "/tmp/a". Of these four messages only the one for the relative path
    // quotes the path, with its control byte written as an escape.
    for (const auto& c : { Case { FolderChoice::unusable (Problem::emptyPath, ""), start + "the folder chooser gave an empty path." },
                           Case { FolderChoice::unusable (Problem::noPathGiven, "(null)"), start + "the folder chooser could not give its path, as happens when a folder's name is not valid UTF-8." },
                           Case { FolderChoice::unusable (Problem::nulByte, std::string ("/tmp/a\0b", 8)), start + "the path the folder chooser gave holds a NUL byte." },
                           Case { FolderChoice::unusable (Problem::notAbsolute, "tmp/\x01kit"), start + "the path the folder chooser gave is not absolute:\n\ntmp/\\x01kit" } })
    {
        // One panel and one fake serve all the cases, so the messages of the case before have to
        // go. chooserRuns is left to add up.
        fake.messages.clear();
        fake.chooserAnswers = { FolderChoice::chosen (someFolder), c.answer };

        click (panel, "btnBrowse");
        click (panel, "btnBrowse");

        EXPECT_EQ (folderLabelText (panel), "(No folder defined)");
        ASSERT_EQ (fake.messages.size(), 1u);
        EXPECT_EQ (fake.messages[0].icon, juce::AlertWindow::WarningIcon);
        EXPECT_EQ (fake.messages[0].text, c.expectedMessage);
        // Two clicks a case bring the count to 2, 4, 6 and 8. An odd count would mean that a
        // refused answer ran the chooser again within the same click.
        EXPECT_EQ (fake.chooserRuns % 2, 0) << "a second chooser was offered";
    }
}

TEST_F (PanelActions, LinksOpenTheirPagesThroughTheDesktopAndAreThenVisited)
{
    auto& download = childOf<juce::HyperlinkButton> (panel, "Download Decent Sampler");
    auto& homePage = childOf<juce::HyperlinkButton> (panel, "");
    const auto isVisited = [] (juce::Component& link)
    {
        // Off screen, a link has no handler: what the bridge reads of it.
        return (bool) link.getProperties()[quillory::atspi::visitedProperty];
    };

    // Waits for the count and not for a fixed time. After ten seconds it gives up silently, and
    // the checks that follow then fail.
    const auto waitForPagesOpened = [this] (int count)
    {
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 10000.0;

        while (fake.pagesOpened.size() < count && juce::Time::getMillisecondCounterHiRes() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    };

    EXPECT_FALSE (isVisited (download));
    download.triggerClick();
    waitForPagesOpened (1);
    EXPECT_TRUE (isVisited (download));
    // Visiting one link must not mark the other.
    EXPECT_FALSE (isVisited (homePage));

    homePage.triggerClick();
    waitForPagesOpened (2);
    EXPECT_TRUE (isVisited (homePage));

    EXPECT_EQ (fake.pagesOpened, juce::StringArray ({ WebAddresses::download, WebAddresses::homePage }));
}

TEST_F (PanelActions, AClickQueuedWhileAnActionRunsIsDroppedNotRunInsideIt)
{
    // Two presses that arrive together: the second is queued and reaches the panel while the
    // first one's chooser (or message box) runs its modal loop.
    auto nextDesktop = fake.make();
    // Copies of the recording callbacks, called by the replacements below once they have queued
    // their clicks.
    const auto chooseFolder = nextDesktop.chooseFolder;
    const auto showMessage = nextDesktop.showMessage;

    // Both replacement callbacks hold a copy of this lambda, and the shared pointer makes the
    // copies use one list of names. A button is therefore queued at most once in the whole test.
    auto queueClicksOnce = [this, queued = std::make_shared<juce::StringArray>()] (const juce::StringArray& buttons)
    {
        for (const auto& name : buttons)
            if (! queued->contains (name))
                childOf<juce::Button> (*panelWithQueuedClicks, name).triggerClick();

        // The names are noted before the loop runs. If a queued click did start an action inside
        // this one, that action's callback would find them listed and not queue them again without
        // end.
        queued->addArray (buttons);
        // This nested run delivers the queued clicks while the outer action is still in progress,
        // as a modal dialog's loop would.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    };

    nextDesktop.chooseFolder = [queueClicksOnce, chooseFolder] (const juce::File& lastFolder)
    {
        queueClicksOnce ({ "btnBrowse", "btnHelp" });
        return chooseFolder (lastFolder);
    };

    nextDesktop.showMessage = [queueClicksOnce, showMessage] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
    {
        queueClicksOnce ({ "btnCreate" });
        showMessage (icon, title, text);
    };

    // The lambdas read this pointer when a button is clicked, so it has to be set before the first
    // click below.
    panelWithQueuedClicks = std::make_unique<DialogComponent> (nextDesktop);

    fake.chooserAnswers = { FolderChoice::chosen (someFolder) };
    click (*panelWithQueuedClicks, "btnBrowse");
    // Had the queued Browse run, the count would be 2; had the queued Help run, there would be a
    // message.
    EXPECT_EQ (fake.chooserRuns, 1);
    EXPECT_TRUE (fake.messages.empty());

    click (*panelWithQueuedClicks, "btnHelp");
    EXPECT_EQ (fake.messages.size(), 1u);
    // The folder is set by now, so a Create that got through would have reached the generator
    // instead of a warning.
    EXPECT_TRUE (fake.generatorCalls.empty());

    // Once an action has ended, the next click is an action of its own again.
    click (*panelWithQueuedClicks, "btnCreate");
    ASSERT_EQ (fake.generatorCalls.size(), 1u);
    EXPECT_EQ (fake.generatorCalls[0].folder, someFolder);
}

namespace
{
    struct AccessKeyCase
    {
        const char* description;
        int keyCode;
        int modifiers; // juce::ModifierKeys flags
        const char* buttonName;
        const char* keyBinding; // what a screen reader is told of the button's keys
    };

    // Lets GoogleTest name the case by its description when it prints the parameter.
    std::ostream& operator<< (std::ostream& out, const AccessKeyCase& c) { return out << c.description; }

    /** The panel in a window of its own, so that its controls have accessibility handlers. */
    class PanelOnDesktop : public PanelActions
    {
    protected:
        void SetUp() override { panel.addToDesktop (0); }
        // Takes the panel off the desktop before the fixture's members are destroyed.
        void TearDown() override { panel.removeFromDesktop(); }
    };

    class AccessKey : public PanelOnDesktop, public testing::WithParamInterface<AccessKeyCase>
    {
    protected:
        /** What the desktop has been asked for, one count of each kind. */
        std::vector<int> askedFor() const
        {
            // The order is fixed: chooser runs, messages, pages, generator calls. The test
            // compares two such lists entry by entry.
            return { fake.chooserRuns, (int) fake.messages.size(), fake.pagesOpened.size(), (int) fake.generatorCalls.size() };
        }
    };

    // Keys as plain numbers: a KeyPress in a table that lives as long as the program would
    // outlive JUCE's count of KeyPress objects, which then reports it as leaked.
    constexpr auto alt = juce::ModifierKeys::altModifier;

    // Help has two rows because two keys press it, and both expect the same binding text, which
    // names the two keys.
    const AccessKeyCase accessKeyCases[] = {
        { "Alt+B browses", 'b', alt, "btnBrowse", "<Alt>b" },
        { "Alt+C creates", 'c', alt, "btnCreate", "<Alt>c" },
        { "Alt+L opens the licence", 'l', alt, "btnLicense", "<Alt>l" },
        { "Alt+H shows help", 'h', alt, "btnHelp", "<Alt>h;;F1" },
        { "F1 shows help", juce::KeyPress::F1Key, 0, "btnHelp", "<Alt>h;;F1" },
    };
} // namespace

TEST_P (AccessKey, PressesItsButtonAsAClickDoesAndIsToldToScreenReaders)
{
    const auto& c = GetParam();
    auto& button = childOf<juce::Button> (panel, c.buttonName);
    const auto textBefore = button.getButtonText();
    const auto tooltipBefore = button.getTooltip();

    // What a click does, as the measure of what the key is to do.
    childOf<juce::Button> (panel, c.buttonName).triggerClick();
    // Any count above zero will do, as the cases ask for different things. Create has no folder
    // here, so its click counts as a warning message and not as a generator call.
    ASSERT_TRUE (paneltest::runLoopUntil ([this]
                                          {
                                              return askedFor() != std::vector<int> { 0, 0, 0, 0 };
                                          }));
    const auto byClick = askedFor();
    // Starts equal to the click's counts, and the wait below ends once they differ.
    auto byKey = byClick;

    // The key goes straight to the panel, and a true result means that the panel used it.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (c.keyCode, juce::ModifierKeys (c.modifiers), 0)));
    EXPECT_TRUE (paneltest::runLoopUntil ([&]
                                          {
                                              byKey = askedFor();
                                              return byKey != byClick;
                                          }));

    // The key has to double each count and touch no other. For Browse, { 1, 0, 0, 0 } after the
    // click must become { 2, 0, 0, 0 }.
    for (size_t i = 0; i < byKey.size(); ++i)
        EXPECT_EQ (byKey[i], 2 * byClick[i]) << "the key did not do what a click does";

    auto* handler = button.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (quillory::atspi::keyBindingOf (*handler), c.keyBinding);
    EXPECT_EQ (button.getButtonText(), textBefore) << "the button's text changed";
    EXPECT_EQ (button.getTooltip(), tooltipBefore) << "the button's tooltip changed";
}

INSTANTIATE_TEST_SUITE_P (Panel, AccessKey, testing::ValuesIn (accessKeyCases));

TEST_F (PanelOnDesktop, TheOtherControlsHaveNoAccessKeyAndALetterAloneIsNoAccessKey)
{
    // False tells the caller that the key was not used, so a plain letter stays free for other
    // components.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('b', {}, 'b')));
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('b', juce::ModifierKeys::ctrlModifier, 0)));
    // Gives a click that was posted by mistake time to arrive before the count is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (fake.chooserRuns, 0);

    for (const auto* name : { "sliderStartKey", "Download Decent Sampler", "" })
    {
        auto* handler = childOf<juce::Component> (panel, name).getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << "'" << name << "'";
        EXPECT_EQ (quillory::atspi::keyBindingOf (*handler), "") << "'" << name << "'";
    }
}
