// The panel as a screen reader on Linux sees it through the AT-SPI bridge: the role, states,
// interfaces and actions of each control, and the events that report what changes.

#include "DialogComponent.h"
#include "PanelChildren.h"
#include "QuietDesktop.h"
#include "WindowFocus.h"

#include <quillory_atspi/hook/NativeAccessibility.h>
#include <quillory_atspi/model/ObjectTree.h>
#include <quillory_atspi/server/EventSignals.h>

#include <gtest/gtest.h>

#include <algorithm>

using paneltest::childOf;
using paneltest::quietDesktop;
using paneltest::runMessageLoop;
using quillory::atspi::EventSignal;
using quillory::atspi::Role;
using quillory::atspi::State;

namespace
{
    /** The panel in a window like the program's own, on the tests' display and holding its
        focus, and the objects a client would know of, told of every handler that goes away
        as the bridge tells them.
    */
    class PanelInWindow : public testing::Test, private quillory::atspi::NativeAccessibilityListener
    {
    protected:
        // The listener is registered before the panel goes into the window, so that the tree hears
        // of handlers that go away from then on. The focus result is only stored here, because an
        // ASSERT cannot be used in a constructor; SetUp checks it.
        PanelInWindow()
        {
            quillory::atspi::setNativeAccessibilityListener (this);
            // With a native title bar JUCE creates no title-bar buttons of its own, so the panel
            // is the frame's one child in the tree.
            window.setUsingNativeTitleBar (true);
            // Non-owned, since the panel is a member of the fixture; the true makes the window
            // take its size from the panel.
            window.setContentNonOwned (&panel, true);
            window.setVisible (true);
            focused = paneltest::focusWindowOf (window);
        }

        void SetUp() override { ASSERT_TRUE (focused) << "the panel's window did not get the focus"; }

        // The listener stays registered while the content is taken out, so the tree still hears of
        // handlers lost then. It must be gone before the members are destroyed: the tree goes
        // before the window and the panel, and a later callback would reach a tree that no longer
        // exists.
        ~PanelInWindow() override
        {
            window.clearContentComponent();
            quillory::atspi::setNativeAccessibilityListener (nullptr);
        }

        // The tree is told at once, so that it keeps no pointer to a handler that is going away.
        // Other events need nothing here, because takeSignals asks the tree itself what has
        // changed.
        void accessibilityEventOccurred (const juce::AccessibilityHandler& handler, quillory::atspi::NativeAccessibilityEvent event) override
        {
            if (event == quillory::atspi::NativeAccessibilityEvent::elementDestroyed)
                tree.forget (handler);
        }

        void announcementPosted (const juce::String&, juce::AccessibilityHandler::AnnouncementPriority) override {}

        // Throws instead of returning null, so a missing handler fails the test with the
        // component's name in the message.
        juce::AccessibilityHandler& handlerOf (const juce::String& componentName)
        {
            auto* handler = childOf<juce::Component> (panel, componentName).getAccessibilityHandler();

            if (handler == nullptr)
                throw std::runtime_error ("no accessibility handler for " + componentName.toStdString());

            return *handler;
        }

        /** The event signals a screen reader is sent for the changes since the last call. */
        std::vector<EventSignal> takeSignals()
        {
            // One change can give several signals. They are kept in the order they are produced,
            // which the tests on order depend on. The changes are taken out of the tree, so
            // calling this and dropping the result sets a fresh starting point.
            std::vector<EventSignal> signals;

            for (const auto& change : tree.takeChanges())
                for (const auto& s : quillory::atspi::signalsOf (change))
                    signals.push_back (s);

            return signals;
        }

        // Matches the source, member, detail and first number. The second number and the data are
        // not compared; tests that need them look the event up themselves.
        static bool contains (const std::vector<EventSignal>& events, quillory::atspi::ObjectId source, const char* member, const char* detail, int detail1)
        {
            return std::any_of (events.begin(), events.end(), [&] (const EventSignal& e)
                                {
                                    return e.source == source && juce::String (e.member) == member && e.detail == detail && e.detail1 == detail1;
                                });
        }

        // Gives the index of the first match, or -1 when there is none. As -1 is less than any
        // index, a test of order must first make sure that the earlier event is present.
        static std::ptrdiff_t positionOf (const std::vector<EventSignal>& events, quillory::atspi::ObjectId source, const char* member)
        {
            const auto found = std::find_if (events.begin(), events.end(), [&] (const EventSignal& e)
                                             {
                                                 return e.source == source && juce::String (e.member) == member;
                                             });
            return found == events.end() ? -1 : found - events.begin();
        }

        DialogComponent panel { quietDesktop() };
        juce::DocumentWindow window { "Quillory", juce::Colours::black, juce::DocumentWindow::allButtons };
        quillory::atspi::ObjectTree tree;
        bool focused = false;
    };

    struct ControlCase
    {
        const char* componentName;
        Role role;
        // Interface flags joined with |, compared as a whole, so an interface too many fails as
        // well as one too few.
        int interfaces;
        bool focusable;
        std::vector<const char*> actions;
    };

    // The quotes keep the home-page link recognisable in the output, since its component name is
    // empty.
    std::ostream& operator<< (std::ostream& out, const ControlCase& c) { return out << "'" << c.componentName << "'"; }

    class EachControl : public PanelInWindow, public testing::WithParamInterface<ControlCase>
    {
    };

    using namespace quillory::atspi;

    // Decoded as UTF-8 for the sign after the name; the test on reading order builds the link's
    // expected name from it.
    const auto promotionalText = juce::String::fromUTF8 ("Try Tessaly\xc2\xae - the plugin host built for your sounds");

    // Buttons and links have the click action. The selector has a value in place of an action, and
    // the four labels can neither be focused nor acted on.
    const ControlCase controlCases[] = {
        { "btnBrowse", Role::pushButton, actionInterface | componentInterface | textInterface, true, { "click" } },
        { "sliderStartKey", Role::spinButton, componentInterface | textInterface | valueInterface, true, {} },
        { "labelStartKey", Role::label, componentInterface | textInterface, false, {} },
        { "btnCreate", Role::pushButton, actionInterface | componentInterface | textInterface, true, { "click" } },
        { "", Role::link, actionInterface | componentInterface | textInterface, true, { "click" } },
        { "btnHelp", Role::pushButton, actionInterface | componentInterface | textInterface, true, { "click" } },
        { "Download Decent Sampler", Role::link, actionInterface | componentInterface | textInterface, true, { "click" } },
        { "labelFolder", Role::label, componentInterface | textInterface, false, {} },
        { "btnLicense", Role::pushButton, actionInterface | componentInterface | textInterface, true, { "click" } },
        { "textHeading", Role::label, componentInterface | textInterface, false, {} },
        { "textCopyright", Role::label, componentInterface | textInterface, false, {} },
    };
} // namespace

TEST_P (EachControl, HasTheRoleStatesInterfacesAndActionsOfItsKind)
{
    const auto& c = GetParam();
    auto& handler = handlerOf (c.componentName);

    EXPECT_EQ (roleOf (handler), c.role) << roleName (roleOf (handler));
    EXPECT_EQ (interfacesOf (handler), c.interfaces);

    const auto states = statesOf (handler);

    for (auto state : { State::enabled, State::sensitive, State::visible, State::showing })
        EXPECT_TRUE (states.has (state)) << stateName (state);

    EXPECT_EQ (states.has (State::focusable), c.focusable);
    // The fixture gives the focus to the window and does not grab it for a control, so no control
    // may claim it here.
    EXPECT_FALSE (states.has (State::focused));
    EXPECT_FALSE (states.has (State::active));

    std::vector<std::string> actionNames;

    for (const auto& action : actionsOf (handler))
        actionNames.emplace_back (action.name);

    // Both sides are made into std::string, so that the texts are compared and not the addresses
    // of the literals.
    EXPECT_EQ (actionNames, std::vector<std::string> (c.actions.begin(), c.actions.end()));
}

INSTANTIATE_TEST_SUITE_P (Panel, EachControl, testing::ValuesIn (controlCases));

TEST_F (PanelInWindow, TheWindowIsAFrameAndAMessageBoxAnAlertBothListedByTheApplication)
{
    auto* frame = window.getAccessibilityHandler();
    ASSERT_NE (frame, nullptr);
    EXPECT_EQ (roleOf (*frame), Role::frame);
    EXPECT_EQ (nameOf (*frame), "Quillory");
    EXPECT_TRUE (isWindow (*frame));
    EXPECT_FALSE (isWindow (handlerOf ("btnBrowse")));

    // Shown with setVisible and not run modally, so the test keeps control and can look at the
    // tree while the box is open.
    juce::AlertWindow alert ("Quillory", "Please browse to a folder containing audio files", juce::MessageBoxIconType::WarningIcon);
    alert.addButton ("OK", 1);
    alert.setVisible (true);
    runMessageLoop (50);

    auto* alertHandler = alert.getAccessibilityHandler();
    ASSERT_NE (alertHandler, nullptr);
    EXPECT_EQ (roleOf (*alertHandler), Role::alert);

    const auto windows = tree.childrenOf (quillory::atspi::applicationId);
    // The panel's frame was there first and so comes first, with the alert after it.
    ASSERT_EQ (windows.size(), 2u);
    EXPECT_EQ (tree.handlerOf (windows[0]), frame);
    EXPECT_EQ (tree.handlerOf (windows[1]), alertHandler);
    EXPECT_EQ (tree.parentOf (windows[1]), quillory::atspi::applicationId);

    // The alert's message is read from its label, without the title its name already gives;
    // its button is pressed by "click".
    juce::StringArray texts, buttons;

    // Sorts the alert's children by role, so the checks below do not depend on the order of
    // message and button.
    for (auto child : tree.childrenOf (windows[1]))
    {
        auto& handler = *tree.handlerOf (child);

        if (roleOf (handler) == Role::label)
            texts.add (textOf (handler));
        else if (roleOf (handler) == Role::pushButton)
            buttons.add (nameOf (handler));
    }

    EXPECT_EQ (texts, juce::StringArray ("Please browse to a folder containing audio files"));
    EXPECT_EQ (buttons, juce::StringArray ("OK"));
}

TEST_F (PanelInWindow, TheFrameHoldsThePanelWhoseControlsComeInReadingOrder)
{
    const auto windows = tree.childrenOf (quillory::atspi::applicationId);
    ASSERT_EQ (windows.size(), 1u);

    const auto panelLevel = tree.childrenOf (windows[0]);
    ASSERT_EQ (panelLevel.size(), 1u);
    EXPECT_EQ (roleOf (*tree.handlerOf (panelLevel[0])), Role::panel);

    juce::StringArray names;

    // Checks the tree in both directions: each listed control must name the panel as its parent
    // and give the position it was found at. The name has just been added, so that position is the
    // size less one, 0 for the first control.
    for (auto control : tree.childrenOf (panelLevel[0]))
    {
        names.add (nameOf (*tree.handlerOf (control)));
        EXPECT_EQ (tree.parentOf (control), panelLevel[0]);
        EXPECT_EQ (tree.indexInParent (control), names.size() - 1);
    }

    // The note's name appears twice because the label and the selector beside it share it. The
    // link's name is added separately, as it holds a character outside ASCII.
    juce::StringArray expected ({ "Quillory", "Browse", "(No folder defined)", "Note number for first sample", "Note number for first sample", "Create", "Download Decent Sampler", "License", "Help", "Copyright (C) 2024 Kelvaro. All rights reserved." });
    expected.add (promotionalText + ", Kelvaro home page");
    EXPECT_EQ (names, expected);
}

TEST_F (PanelInWindow, AFocusMoveIsReportedAsTheOldControlLosingAndTheNewOneGainingIt)
{
    // The ids are taken up front, because events name their source by id and not by handler.
    const auto browse = tree.idOf (handlerOf ("btnBrowse"));
    const auto create = tree.idOf (handlerOf ("btnCreate"));

    childOf<juce::Component> (panel, "btnBrowse").grabKeyboardFocus();
    auto events = takeSignals();
    EXPECT_TRUE (contains (events, browse, "StateChanged", "focused", 1));
    EXPECT_TRUE (contains (events, browse, "Focus", "", 0));
    EXPECT_TRUE (statesOf (handlerOf ("btnBrowse")).has (State::focused));

    childOf<juce::Component> (panel, "btnCreate").grabKeyboardFocus();
    events = takeSignals();
    // The number is the new setting of the state: 0 when it is lost, 1 when it is gained.
    EXPECT_TRUE (contains (events, browse, "StateChanged", "focused", 0));
    EXPECT_TRUE (contains (events, create, "StateChanged", "focused", 1));
    // The old control must lose the focus before the new one gains it, and the Focus event comes
    // after the state change. The checks above have shown that the state events are there, so the
    // positions compared are real ones.
    EXPECT_LT (positionOf (events, browse, "StateChanged"), positionOf (events, create, "StateChanged"));
    EXPECT_LT (positionOf (events, create, "StateChanged"), positionOf (events, create, "Focus"));

    // Taking the changes removes them, so with nothing altered since, there must be none left.
    EXPECT_TRUE (tree.takeChanges().empty()) << "a change was reported twice";
}

TEST_F (PanelInWindow, TheFolderLabelsNewTextAndTheSelectorsNewValueAreReported)
{
    const auto folder = tree.idOf (handlerOf ("labelFolder"));
    const auto selector = tree.idOf (handlerOf ("sliderStartKey"));

    childOf<juce::Label> (panel, "labelFolder").setText ("/samples/Piano", juce::dontSendNotification);
    childOf<juce::Slider> (panel, "sliderStartKey").setValue (36);
    const auto events = takeSignals();

    // Returns the iterator and not a yes or no, because the checks go on to read the event's data
    // and to compare two events by their place in the list.
    auto findEvent = [&] (quillory::atspi::ObjectId source, const char* member, const char* detail)
    {
        return std::find_if (events.begin(), events.end(), [&] (const EventSignal& e)
                             {
                                 return e.source == source && juce::String (e.member) == member && e.detail == detail;
                             });
    };

    const auto deleted = findEvent (folder, "TextChanged", "delete");
    const auto inserted = findEvent (folder, "TextChanged", "insert");
    ASSERT_NE (deleted, events.end());
    ASSERT_NE (inserted, events.end());
    EXPECT_EQ (std::get<juce::String> (deleted->data), "(No folder defined)");
    // The numbers are the start of the change and its length in characters. The old text, "(No
    // folder defined)", has 19 and the new one, "/samples/Piano", has 14; both begin at 0, as the
    // whole text is replaced.
    EXPECT_EQ ((std::pair (deleted->detail1, deleted->detail2)), (std::pair (0, 19)));
    EXPECT_EQ (std::get<juce::String> (inserted->data), "/samples/Piano");
    EXPECT_EQ ((std::pair (inserted->detail1, inserted->detail2)), (std::pair (0, 14)));
    // Both iterators point into the same list, so this says that the old text is removed before
    // the new one is put in.
    EXPECT_LT (deleted, inserted);
    // The label is named by the text it shows, as a desktop's label is.
    const auto renamed = findEvent (folder, "PropertyChange", "accessible-name");
    ASSERT_NE (renamed, events.end());
    EXPECT_EQ (std::get<juce::String> (renamed->data), "/samples/Piano");

    const auto value = findEvent (selector, "PropertyChange", "accessible-value");
    ASSERT_NE (value, events.end());
    // The value travels as a double and the texts above as a String; std::get throws if the event
    // holds another type.
    EXPECT_EQ (std::get<double> (value->data), 36.0);
}

TEST_F (PanelInWindow, AWindowThatOpensAndClosesIsReportedWithTheApplicationsChildren)
{
    // Held by pointer so that the test can destroy the window halfway through and look at what is
    // reported.
    auto alert = std::make_unique<juce::AlertWindow> ("Quillory", "Created preset with 2 samples.", juce::MessageBoxIconType::InfoIcon);
    alert->addButton ("OK", 1);
    alert->setVisible (true);
    runMessageLoop (50);

    auto events = takeSignals();
    const auto opened = tree.childrenOf (quillory::atspi::applicationId);
    ASSERT_EQ (opened.size(), 2u);
    const auto alertId = opened[1];

    EXPECT_TRUE (contains (events, alertId, "Create", "", 0));
    // The number is the child's place among the application's windows: the frame is 0 and the
    // alert 1.
    EXPECT_TRUE (contains (events, quillory::atspi::applicationId, "ChildrenChanged", "add", 1));
    // The window must be announced before the list of children that contains it.
    EXPECT_LT (positionOf (events, alertId, "Create"), positionOf (events, quillory::atspi::applicationId, "ChildrenChanged"));

    // Destroying the window also destroys its handler, and the fixture's listener passes that on
    // to the tree. The id taken above is still good for matching events, though it no longer leads
    // to a handler.
    alert = nullptr;
    events = takeSignals();
    EXPECT_TRUE (contains (events, alertId, "Destroy", "", 0));
    EXPECT_TRUE (contains (events, quillory::atspi::applicationId, "ChildrenChanged", "remove", 1));
    EXPECT_TRUE (contains (events, alertId, "StateChanged", "defunct", 1));
    EXPECT_EQ (tree.handlerOf (alertId), nullptr);
    EXPECT_EQ (tree.childrenOf (quillory::atspi::applicationId).size(), 1u);
}

namespace
{
    // One way of ending the typing: the key that closes the entry and the note the selector should
    // hold afterwards.
    struct TypedNoteCase
    {
        const char* description;
        int closingKey;
        double noteTaken;
    };

    std::ostream& operator<< (std::ostream& out, const TypedNoteCase& c) { return out << c.description; }

    class TypingANote : public PanelInWindow, public testing::WithParamInterface<TypedNoteCase>
    {
    protected:
        void press (const juce::KeyPress& key)
        {
            window.getPeer()->handleKeyPress (key);
            runMessageLoop (20);
        }

        // Puts the role before the name, because the label, the selector and the open entry share
        // one name and could not be told apart without it.
        juce::StringArray namesOf (const std::vector<quillory::atspi::ObjectId>& objects)
        {
            juce::StringArray names;

            for (auto object : objects)
                names.add (juce::String (roleName (roleOf (*tree.handlerOf (object)))) + " " + nameOf (*tree.handlerOf (object)));

            return names;
        }

        // The first child of the application's first window. It relies on the panel's frame being
        // listed first and having a child, as it does in this fixture.
        quillory::atspi::ObjectId panelId() { return tree.childrenOf (tree.childrenOf (quillory::atspi::applicationId).front()).front(); }
    };

    // Both cases type 64 over a starting note of 60, so a kept note cannot be mistaken for a taken
    // one.
    const TypedNoteCase typedNoteCases[] = {
        { "Return takes the note", juce::KeyPress::returnKey, 64.0 },
        { "Escape keeps the note", juce::KeyPress::escapeKey, 60.0 },
    };
} // namespace

TEST_P (TypingANote, OpensAnEntryBesideTheSelectorThatHidesNothingAndTheSelectorIsFocusedAgainAfter)
{
    auto& slider = childOf<juce::Slider> (panel, "sliderStartKey");
    const auto selector = tree.idOf (handlerOf ("sliderStartKey"));
    const auto controlsBefore = namesOf (tree.childrenOf (panelId()));

    slider.grabKeyboardFocus();
    runMessageLoop (20);
    // Drops the changes caused by moving the focus, so that the events read next come from the
    // typing alone.
    tree.takeChanges();

    press (juce::KeyPress ('6', {}, '6'));
    auto events = takeSignals();

    // Opening the entry may add to the tree but take nothing away: no child is removed, and no
    // control has its focusable state changed.
    for (const auto& e : events)
        EXPECT_FALSE ((juce::String (e.member) == "ChildrenChanged" && e.detail == "remove") || (juce::String (e.member) == "StateChanged" && e.detail == "focusable"))
            << "typing made the tree lose something: " << e.member << ":" << e.detail << " of " << e.source;

    // The editor is an entry named as the selector, listed right after it by its own parent,
    // which is the panel, in the frame, in the application.
    const auto entry = tree.focusedObject();
    ASSERT_NE (tree.handlerOf (entry), nullptr);
    EXPECT_EQ (roleOf (*tree.handlerOf (entry)), Role::entry);
    EXPECT_EQ (nameOf (*tree.handlerOf (entry)), "Note number for first sample");
    EXPECT_EQ (tree.handlerOf (entry)->getDescription(), "Middle C is 60");
    EXPECT_TRUE (statesOf (*tree.handlerOf (entry)).has (State::focused));
    EXPECT_TRUE (contains (events, entry, "Focus", "", 0));

    // The entry must be a child of the panel, beside the selector and not inside it.
    ASSERT_EQ (tree.parentOf (entry), panelId());
    const auto siblings = tree.childrenOf (panelId());
    const auto index = tree.indexInParent (entry);
    // Asserted because a negative index, cast to size_t below, would read far outside the list.
    ASSERT_GE (index, 0);
    EXPECT_EQ (siblings[(size_t) index], entry);
    EXPECT_EQ (tree.parentOf (tree.parentOf (panelId())), quillory::atspi::applicationId);

    // The expected list is the one from before with a single entry put in right after the
    // selector, so the other controls must keep their places.
    auto controlsWhileTyping = controlsBefore;
    controlsWhileTyping.insert (controlsBefore.indexOf ("spin button Note number for first sample") + 1, "entry Note number for first sample");
    EXPECT_EQ (namesOf (siblings), controlsWhileTyping);

    press (juce::KeyPress ('4', {}, '4'));
    // The text is 64, so the digit that opened the entry went into it and was not lost.
    EXPECT_EQ (textOf (*tree.handlerOf (entry)), "64");
    tree.takeChanges();

    press (juce::KeyPress (GetParam().closingKey));
    events = takeSignals();
    EXPECT_EQ (slider.getValue(), GetParam().noteTaken);
    EXPECT_EQ (panel.getFocusedControl(), &slider);
    EXPECT_EQ (tree.focusedObject(), selector);
    EXPECT_TRUE (contains (events, selector, "StateChanged", "focused", 1));
    EXPECT_TRUE (contains (events, entry, "StateChanged", "defunct", 1));
    // After closing, the list must match the one from before the typing, with no entry left
    // behind.
    EXPECT_EQ (namesOf (tree.childrenOf (panelId())), controlsBefore);

    // A screen reader speaks the focused selector with its value: the new note is told first.
    const auto valueTold = positionOf (events, selector, "PropertyChange");
    // A value event is expected exactly when the note has changed: present for Return, 60 to 64,
    // and absent for Escape, which leaves it at 60.
    EXPECT_EQ (valueTold >= 0, juce::roundToInt (GetParam().noteTaken) != 60);

    // With a new note, its event has to come before the Focus event. Without one there is nothing
    // to order, and it is enough that the Focus event was sent.
    if (valueTold >= 0)
        EXPECT_LT (valueTold, positionOf (events, selector, "Focus"));
    else
        EXPECT_GE (positionOf (events, selector, "Focus"), 0);
}

INSTANTIATE_TEST_SUITE_P (Panel, TypingANote, testing::ValuesIn (typedNoteCases));

namespace
{
    struct PagingKeyCase
    {
        const char* description;
        double startValue;
        int keyCode;
        double valueAfter;
    };

    std::ostream& operator<< (std::ostream& out, const PagingKeyCase& c) { return out << c.description; }

    class PagingTheSelector : public PanelInWindow, public testing::WithParamInterface<PagingKeyCase>
    {
    };

    // A page is ten notes, held within 0 to 127: 121 + 10 would be 131 and stops at 127, and 4 -
    // 10 would be -6 and stops at 0.
    const PagingKeyCase pagingKeyCases[] = {
        { "Page Up steps up by ten", 60.0, juce::KeyPress::pageUpKey, 70.0 },
        { "Page Down steps down by ten", 60.0, juce::KeyPress::pageDownKey, 50.0 },
        { "Page Up stops at the top", 121.0, juce::KeyPress::pageUpKey, 127.0 },
        { "Page Down stops at the bottom", 4.0, juce::KeyPress::pageDownKey, 0.0 },
        { "Home goes to the bottom", 60.0, juce::KeyPress::homeKey, 0.0 },
        { "End goes to the top", 60.0, juce::KeyPress::endKey, 127.0 },
    };
} // namespace

TEST_P (PagingTheSelector, MovesItsValueAsASpinButtonDoesAndTellsTheNewValueOnce)
{
    auto& slider = childOf<juce::Slider> (panel, "sliderStartKey");
    const auto selector = tree.idOf (handlerOf ("sliderStartKey"));
    slider.setValue (GetParam().startValue);
    slider.grabKeyboardFocus();
    runMessageLoop (20);
    // Discards what setting the start value and moving the focus produced; otherwise the start
    // value would be counted among the values told.
    takeSignals();

    window.getPeer()->handleKeyPress (juce::KeyPress (GetParam().keyCode));
    runMessageLoop (20);
    EXPECT_EQ (slider.getValue(), GetParam().valueAfter);

    std::vector<double> valuesTold;
    int textChanges = 0;

    // Collects each value told for the selector in place of looking for one, so that a repeated
    // event shows up as well.
    for (const auto& e : takeSignals())
    {
        if (e.source == selector && juce::String (e.member) == "PropertyChange" && e.detail == "accessible-value")
            valuesTold.push_back (std::get<double> (e.data));

        textChanges += e.source == selector && juce::String (e.member) == "TextChanged" ? 1 : 0;
    }

    // The list must hold the one final value. A step reported on the way, or the same value twice,
    // would make it longer.
    EXPECT_EQ (valuesTold, std::vector<double> { GetParam().valueAfter });
    EXPECT_EQ (textChanges, 0) << "the new value would be spoken twice";
    EXPECT_EQ (panel.getFocusedControl(), &slider);
}

INSTANTIATE_TEST_SUITE_P (Panel, PagingTheSelector, testing::ValuesIn (pagingKeyCases));
