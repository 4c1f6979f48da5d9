// What a client is told when a plain window of stock widgets changes: the events, as values, in
// the order they go out.

#include "TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>

using quillory::atspi::Event;
using quillory::atspi::ObjectId;
using Family = quillory::atspi::Event::Family;

namespace quillory::atspi
{
    // Compared field by field, so that a failure shows the whole of both lists.
    bool operator== (const Event& a, const Event& b)
    {
        return a.source == b.source && a.family == b.family && a.member == b.member && a.detail == b.detail
               && a.detail1 == b.detail1 && a.detail2 == b.detail2 && a.data == b.data;
    }

    void PrintTo (const Event& e, std::ostream* out)
    {
        *out << "{ " << e.source << ", " << (int) e.family << ", " << e.member << ":" << e.detail << ", " << e.detail1 << ", " << e.detail2 << ", ";

        if (auto* text = std::get_if<juce::String> (&e.data))
            *out << '"' << *text << '"';
        else if (auto* real = std::get_if<double> (&e.data))
            *out << *real;
        else if (auto* object = std::get_if<ObjectReference> (&e.data))
            *out << "object " << object->id;
        else
            *out << std::get<int> (e.data);

        *out << " }";
    }
} // namespace quillory::atspi

namespace
{
    Event stateChanged (ObjectId source, const char* state, bool isSet)
    {
        return { source, Family::object, "StateChanged", state, isSet ? 1 : 0, 0, 0 };
    }

    Event focus (ObjectId source)
    {
        return { source, Family::focus, "Focus", {}, 0, 0, 0 };
    }

    Event textChanged (ObjectId source, const char* how, const juce::String& text)
    {
        return { source, Family::object, "TextChanged", how, 0, text.length(), text };
    }

    Event childrenChanged (ObjectId parent, const char* how, int index, ObjectId child)
    {
        return { parent, Family::object, "ChildrenChanged", how, index, 0, quillory::atspi::ObjectReference { child } };
    }

    Event windowEvent (ObjectId source, const char* member, const juce::String& name)
    {
        return { source, Family::window, member, {}, 0, 0, name };
    }

    bool appearInOrder (const std::vector<Event>& events, const std::vector<Event>& expected)
    {
        auto next = events.begin();

        for (const auto& wanted : expected)
        {
            next = std::find (next, events.end(), wanted);

            if (next == events.end())
                return false;
        }

        return true;
    }

    /** A focused window of stock widgets, every object of which a client has read. */
    class PlainWindow : public testing::Test
    {
    protected:
        void SetUp() override
        {
            transpose.setRange (-12.0, 12.0, 1.0);
            editor.setText ("Piano", false);
            password.setText ("secret", false);

            int y = 10;

            for (auto* widget : std::initializer_list<juce::Component*> { &play, &editor, &password, &transpose, &loop })
            {
                window.addAndMakeVisible (widget);
                widget->setBounds (10, y, 200, 30);
                y += 40;
            }

            ASSERT_TRUE (window.takeFocus());
            readEverything();
            view.tree.takeChanges();
        }

        void readEverything()
        {
            for (auto top : view.tree.childrenOf (quillory::atspi::applicationId))
                for (auto child : view.tree.childrenOf (top))
                    view.tree.childrenOf (child);
        }

        atspitest::TestWindow window { "Plain" };
        juce::TextButton play { "Play" };
        juce::TextEditor editor { "notes" };
        juce::TextEditor password { "password", 0x2022 };
        juce::Slider transpose { juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft };
        juce::ToggleButton loop { "Loop" };
        atspitest::ClientView view;
    };
} // namespace

TEST_F (PlainWindow, AFocusMoveIsTheOldObjectLosingItThenTheNewGainingIt)
{
    const auto playId = view.idOf (play), editorId = view.idOf (editor);

    play.grabKeyboardFocus();
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<Event> { stateChanged (playId, "focused", true), focus (playId) }));

    editor.grabKeyboardFocus();
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<Event> { stateChanged (playId, "focused", false), stateChanged (editorId, "focused", true), focus (editorId) }));
    EXPECT_EQ (view.tree.focusedObject(), editorId);

    EXPECT_EQ (view.tree.takeChanges(), std::vector<Event>()) << "a change was told twice";
}

TEST_F (PlainWindow, NewTextIsTheOldDeletedAndTheNewInserted)
{
    const auto editorId = view.idOf (editor);

    editor.setText ("Organ", false);
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<Event> { textChanged (editorId, "delete", "Piano"), textChanged (editorId, "insert", "Organ") }));

    editor.clear();
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<Event> { textChanged (editorId, "delete", "Organ") }));

    editor.setText ("Harp", false);
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<Event> { textChanged (editorId, "insert", "Harp") }));
}

TEST_F (PlainWindow, APasswordsNewTextIsToldAsBulletsOnly)
{
    const auto passwordId = view.idOf (password);
    const auto bullets = [] (int n)
    {
        return juce::String::repeatedString (juce::String::charToString (0x2022), n);
    };

    password.setText ("hunter2", false);
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<Event> { textChanged (passwordId, "delete", bullets (6)), textChanged (passwordId, "insert", bullets (7)) }));
}

TEST_F (PlainWindow, ANewValueAndANewCheckAreTold)
{
    const auto transposeId = view.idOf (transpose), loopId = view.idOf (loop);

    transpose.setValue (5.0, juce::dontSendNotification);
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<Event> { { transposeId, Family::object, "PropertyChange", "accessible-value", 0, 0, 5.0 } }));

    loop.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<Event> { stateChanged (loopId, "checked", true) }));

    play.setEnabled (false);
    const auto playId = view.idOf (play);
    const auto events = view.tree.takeChanges();
    EXPECT_TRUE (appearInOrder (events, { stateChanged (playId, "enabled", false), stateChanged (playId, "sensitive", false), stateChanged (playId, "focusable", false) }))
        << testing::PrintToString (events);
}

TEST_F (PlainWindow, AWindowThatOpensAndClosesIsToldWithTheApplicationsChildren)
{
    const auto plainId = view.idOf (window);
    auto dialog = std::make_unique<atspitest::TestWindow> ("Export", juce::Rectangle<int> (600, 100, 200, 100));
    ASSERT_TRUE (atspitest::runLoopUntil ([&]
                                          {
                                              return dialog->isShowing();
                                          }));

    auto events = view.tree.takeChanges();
    const auto dialogId = view.idOf (*dialog);
    EXPECT_TRUE (appearInOrder (events, { windowEvent (dialogId, "Create", "Export"), childrenChanged (quillory::atspi::applicationId, "add", 1, dialogId) }))
        << testing::PrintToString (events);

    ASSERT_TRUE (dialog->takeFocus());
    events = view.tree.takeChanges();
    EXPECT_TRUE (appearInOrder (events, { stateChanged (plainId, "active", false), windowEvent (plainId, "Deactivate", "Plain"), stateChanged (dialogId, "active", true), windowEvent (dialogId, "Activate", "Export") }))
        << testing::PrintToString (events);
    EXPECT_EQ (view.tree.activeWindow(), dialogId);

    dialog = nullptr;
    events = view.tree.takeChanges();
    EXPECT_TRUE (appearInOrder (events, { windowEvent (dialogId, "Destroy", "Export"), childrenChanged (quillory::atspi::applicationId, "remove", 1, dialogId), stateChanged (dialogId, "defunct", true) }))
        << testing::PrintToString (events);
    EXPECT_EQ (view.tree.handlerOf (dialogId), nullptr);
    EXPECT_EQ (view.tree.childrenOf (quillory::atspi::applicationId), std::vector<ObjectId> { plainId });
}

namespace
{
    juce::Label& valueBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return *label;

        throw std::runtime_error ("the slider has no value box");
    }

    bool isAbout (const Event& e, const char* member, const char* detail)
    {
        return e.member == member && e.detail == detail;
    }
} // namespace

// A slider's value box opens its editor as a modal component, which JUCE takes as hiding
// every other control from screen readers; and the box itself is ignored, so JUCE names the
// editor's parent as the window but does not list it there.
TEST_F (PlainWindow, AValueBoxsEditorIsListedWhereItsParentSaysAndHidesNothing)
{
    const auto windowId = view.idOf (window);
    const auto before = view.tree.childrenOf (windowId);
    const auto statesBefore = quillory::atspi::statesOf (*play.getAccessibilityHandler());
    auto& valueBox = valueBoxOf (transpose);

    transpose.grabKeyboardFocus();
    view.tree.takeChanges();
    valueBox.showEditor();
    auto* textEditor = valueBox.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    ASSERT_TRUE (valueBox.isCurrentlyModal());

    auto events = view.tree.takeChanges();
    const auto entryId = view.idOf (*textEditor);

    for (const auto& e : events)
    {
        EXPECT_FALSE (isAbout (e, "ChildrenChanged", "remove")) << testing::PrintToString (e);
        EXPECT_FALSE (isAbout (e, "StateChanged", "focusable")) << testing::PrintToString (e);
    }

    // Listed beside the slider it edits for, and its parent lists it at its index.
    auto expected = before;
    expected.insert (std::find (expected.begin(), expected.end(), view.idOf (transpose)) + 1, entryId);
    EXPECT_EQ (view.tree.childrenOf (windowId), expected);
    EXPECT_TRUE (appearInOrder (events, { childrenChanged (windowId, "add", 4, entryId), focus (entryId) })) << testing::PrintToString (events);
    EXPECT_EQ (view.tree.focusedObject(), entryId);
    EXPECT_EQ (view.tree.parentOf (entryId), windowId);
    EXPECT_EQ (view.tree.indexInParent (entryId), 4);
    EXPECT_EQ (quillory::atspi::roleOf (*textEditor->getAccessibilityHandler()), quillory::atspi::Role::entry);
    EXPECT_EQ (quillory::atspi::statesOf (*play.getAccessibilityHandler()), statesBefore) << "a blocked button changed its states";

    valueBox.hideEditor (false);
    events = view.tree.takeChanges();
    EXPECT_TRUE (appearInOrder (events, { childrenChanged (windowId, "remove", 4, entryId), stateChanged (entryId, "defunct", true) })) << testing::PrintToString (events);
    EXPECT_EQ (view.tree.childrenOf (windowId), before);
}

// While a message box, or a blocker on no window (as a folder chooser of another program
// runs behind), is the modal component, the window's controls are still kept from clients,
// as JUCE keeps them.
TEST_F (PlainWindow, AModalWindowOrAModalBlockerOnNoWindowStillHidesTheControls)
{
    const auto windowId = view.idOf (window);
    ASSERT_FALSE (view.tree.childrenOf (windowId).empty());

    atspitest::TestWindow dialog ("Export", { 600, 100, 200, 100 });
    juce::Component blocker;

    for (auto* modal : std::initializer_list<juce::Component*> { &dialog, &blocker })
    {
        SCOPED_TRACE (modal == &dialog ? "a modal window" : "a blocker on no window");
        modal->enterModalState (false);
        EXPECT_FALSE (quillory::atspi::isBlockedOnlyByInlineModal (play));
        EXPECT_TRUE (view.tree.childrenOf (windowId).empty());
        EXPECT_FALSE (quillory::atspi::statesOf (*play.getAccessibilityHandler()).has (quillory::atspi::State::focusable));

        modal->exitModalState (0);
        EXPECT_FALSE (view.tree.childrenOf (windowId).empty());
    }
}
