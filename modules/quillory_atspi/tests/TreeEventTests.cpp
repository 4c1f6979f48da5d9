// What a client is told when a plain window of stock widgets changes: the changes, as values, in
// the order they go out.

#include "TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <variant>

using quillory::atspi::ChildChange;
using quillory::atspi::ObjectId;
using quillory::atspi::State;
using quillory::atspi::TreeChange;
using quillory::atspi::WindowChange;

namespace quillory::atspi
{
    // Printed in full, so that a failure shows the whole of both lists.
    void PrintTo (const WindowChange& c, std::ostream* out) { *out << "window " << c.window << " " << (int) c.kind << " \"" << c.name << '"'; }
    // These stand in the namespace of the types they print, because that is where GoogleTest looks
    // for them. Kinds are printed as their numbers.
    void PrintTo (const ChildChange& c, std::ostream* out) { *out << "child of " << c.parent << " " << (int) c.kind << " at " << c.index << ": " << c.child; }
    void PrintTo (const StateChange& c, std::ostream* out) { *out << "state of " << c.object << " " << stateName (c.state) << " " << c.isSet; }
    void PrintTo (const TextChange& c, std::ostream* out) { *out << "text of " << c.object << " \"" << c.before << "\" to \"" << c.now << '"'; }
    void PrintTo (const FocusChange& c, std::ostream* out) { *out << "focus " << c.object; }

    // The value is a variant, so the lambda is generic and has to compile for each type it can
    // hold. The old value is not printed.
    void PrintTo (const PropertyChange& c, std::ostream* out)
    {
        *out << "property of " << c.object << " " << (int) c.property << " to ";
        std::visit ([out] (const auto& value)
                    {
                        *out << value;
                    },
                    c.now);
    }
} // namespace quillory::atspi

namespace
{
    // This and the four helpers after it return the common variant type, so that a test can list
    // changes of different kinds in one pair of braces and compare them with what the tree gives.
    TreeChange stateChanged (ObjectId source, State state, bool isSet)
    {
        return quillory::atspi::StateChange { source, state, isSet };
    }

    TreeChange focus (ObjectId source)
    {
        return quillory::atspi::FocusChange { source };
    }

    TreeChange textChanged (ObjectId source, const juce::String& before, const juce::String& now)
    {
        return quillory::atspi::TextChange { source, before, now };
    }

    TreeChange childrenChanged (ObjectId parent, ChildChange::Kind kind, int index, ObjectId child)
    {
        return ChildChange { parent, kind, index, child };
    }

    TreeChange windowEvent (ObjectId source, WindowChange::Kind kind, const juce::String& name)
    {
        return WindowChange { source, kind, name };
    }

    // True if the expected changes are found in this order, whatever else stands between them. It
    // does not count: the search for the next change begins at the last match, so one event can
    // meet two equal entries.
    bool appearInOrder (const std::vector<TreeChange>& events, const std::vector<TreeChange>& expected)
    {
        auto next = events.begin();

        for (const auto& wanted : expected)
        {
            next = std::find (next, events.end(), wanted);

            // Either the change was never told or it came before the one matched last; both are
            // failures.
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
            // The slider stands at 0 within this range, which is the old value that the tests
            // below expect to be told.
            transpose.setRange (-12.0, 12.0, 1.0);
            editor.setText ("Piano", false);
            password.setText ("secret", false);

            int y = 10;

            // The order here is the order of the window's children, from play at 0 to loop at 4.
            // The tests of the value box rely on it: its editor comes in right after the slider,
            // at 4.
            for (auto* widget : std::initializer_list<juce::Component*> { &play, &editor, &password, &transpose, &loop })
            {
                window.addAndMakeVisible (widget);
                widget->setBounds (10, y, 200, 30);
                y += 40;
            }

            ASSERT_TRUE (window.takeFocus());
            // Comes before the changes are thrown away, so that a test starts with objects the
            // client knows and an empty list.
            readEverything();
            view.tree.takeChanges();
        }

        // Goes down three levels: the windows, their controls, and what the controls hold. The ids
        // returned at the last level are dropped, since the asking is what counts.
        void readEverything()
        {
            for (auto top : view.tree.childrenOf (quillory::atspi::applicationId))
                for (auto child : view.tree.childrenOf (top))
                    view.tree.childrenOf (child);
        }

        // Declared first, so it outlives the widgets placed in it, which the fixture owns.
        atspitest::TestWindow window { "Plain" };
        juce::TextButton play { "Play" };
        juce::TextEditor editor { "notes" };
        juce::TextEditor password { "password", 0x2022 };
        juce::Slider transpose { juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft };
        juce::ToggleButton loop { "Loop" };
        // Declared last, so it is destroyed first and stops listening before the widgets and their
        // handlers go.
        atspitest::ClientView view;
    };
} // namespace

TEST_F (PlainWindow, AFocusMoveIsTheOldObjectLosingItThenTheNewGainingIt)
{
    const auto playId = view.idOf (play), editorId = view.idOf (editor);

    // No control had the focus before, so there is no loss to tell, only the gain. In the next
    // step the loss comes first.
    play.grabKeyboardFocus();
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<TreeChange> { stateChanged (playId, State::focused, true), focus (playId) }));

    editor.grabKeyboardFocus();
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<TreeChange> { stateChanged (playId, State::focused, false), stateChanged (editorId, State::focused, true), focus (editorId) }));
    EXPECT_EQ (view.tree.focusedObject(), editorId);

    // Taking the changes empties the list, so a second call with nothing done in between gives
    // nothing.
    EXPECT_EQ (view.tree.takeChanges(), std::vector<TreeChange>()) << "a change was told twice";
}

TEST_F (PlainWindow, NewTextIsToldWithTheOldText)
{
    const auto editorId = view.idOf (editor);

    // The change carries the whole text before and after, not just the part that differs. An empty
    // text counts as a text on either side, as the next two steps show.
    editor.setText ("Organ", false);
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<TreeChange> { textChanged (editorId, "Piano", "Organ") }));

    editor.clear();
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<TreeChange> { textChanged (editorId, "Organ", "") }));

    editor.setText ("Harp", false);
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<TreeChange> { textChanged (editorId, "", "Harp") }));
}

TEST_F (PlainWindow, APasswordsNewTextIsToldAsBulletsOnly)
{
    const auto passwordId = view.idOf (password);
    const auto bullets = [] (int n)
    {
        return juce::String::repeatedString (juce::String::charToString (0x2022), n);
    };

    // From the six characters of "secret" to the seven of "hunter2": a client learns the lengths
    // and nothing else.
    password.setText ("hunter2", false);
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<TreeChange> { textChanged (passwordId, bullets (6), bullets (7)) }));
}

TEST_F (PlainWindow, ANewValueAndANewCheckAreTold)
{
    const auto transposeId = view.idOf (transpose), loopId = view.idOf (loop);

    // The slider's own listeners are not called, yet the client must be told. The whole list is
    // compared, so a second change beside the value would fail.
    transpose.setValue (5.0, juce::dontSendNotification);
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<TreeChange> { quillory::atspi::PropertyChange { transposeId, quillory::atspi::Property::value, 0.0, 5.0 } }));

    loop.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<TreeChange> { stateChanged (loopId, State::checked, true) }));

    play.setEnabled (false);
    const auto playId = view.idOf (play);
    const auto events = view.tree.takeChanges();
    // A disabled button loses three states, told in this order. Other changes may stand among
    // them, so the list is not compared as a whole.
    EXPECT_TRUE (appearInOrder (events, { stateChanged (playId, State::enabled, false), stateChanged (playId, State::sensitive, false), stateChanged (playId, State::focusable, false) }))
        << testing::PrintToString (events);
}

TEST_F (PlainWindow, ALinkOnceOpenedIsToldAsVisitedOnce)
{
    juce::HyperlinkButton link { "Decent Sampler", juce::URL ("https://www.decentsamples.com") };
    window.addAndMakeVisible (link);
    // The fixture's last widget ends at 200, so the link lies clear below it.
    link.setBounds (10, 210, 200, 30);
    // The link came after SetUp had read the window, so it has to be read here, and the changes
    // its arrival caused dropped, before the test proper.
    readEverything();
    view.tree.takeChanges();

    const auto linkId = view.idOf (link);
    // Asks the component's handler directly and not the tree, so it does not depend on which
    // changes have been taken.
    const auto isVisited = [] (juce::Component& component)
    {
        return quillory::atspi::statesOf (*component.getAccessibilityHandler()).has (State::visited);
    };
    ASSERT_FALSE (isVisited (link));

    // The tree would find the new state by itself when asked. This count shows that an
    // accessibility event was sent too; how many does not matter, only that there were more than
    // before.
    const auto heardBefore = view.eventsHeard;
    quillory::atspi::markLinkVisited (link);
    EXPECT_GT (view.eventsHeard, heardBefore) << "the bridge was not told of the change";
    EXPECT_EQ (view.tree.takeChanges(), (std::vector<TreeChange> { stateChanged (linkId, State::visited, true) }));

    quillory::atspi::markLinkVisited (link);
    EXPECT_TRUE (isVisited (link));
    EXPECT_EQ (view.tree.takeChanges(), std::vector<TreeChange>()) << "a change was told twice";

    // Only a link is ever visited.
    quillory::atspi::markLinkVisited (play);
    EXPECT_FALSE (isVisited (play));
}

// Every state an object can hold is compared, those of its layout as well.
TEST_F (PlainWindow, AnEditorsLinesAreToldWhenTheyChange)
{
    const auto editorId = view.idOf (editor);

    // The steps run one after the other on the same editor, which starts with a single line, so
    // the second undoes the first. Single-line is told before multi-line in both directions,
    // whichever of them is being set.
    const struct
    {
        bool isMultiLine;
        std::vector<TreeChange> expected;
    } steps[] = {
        { true, { stateChanged (editorId, State::singleLine, false), stateChanged (editorId, State::multiLine, true) } },
        { false, { stateChanged (editorId, State::singleLine, true), stateChanged (editorId, State::multiLine, false) } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.isMultiLine ? "one line to many" : "many lines to one");
        editor.setMultiLine (step.isMultiLine);
        EXPECT_EQ (view.tree.takeChanges(), step.expected);
    }
}

TEST_F (PlainWindow, AWindowThatOpensAndClosesIsToldWithTheApplicationsChildren)
{
    const auto plainId = view.idOf (window);
    // Placed to the right of the fixture's window, which ends at 520, so that the two do not
    // overlap.
    auto dialog = std::make_unique<atspitest::TestWindow> ("Export", juce::Rectangle<int> (600, 100, 200, 100));
    ASSERT_TRUE (atspitest::runLoopUntil ([&]
                                          {
                                              return dialog->isShowing();
                                          }));

    auto events = view.tree.takeChanges();
    // Asked for after the changes were taken; it must be the same id that they already carry.
    const auto dialogId = view.idOf (*dialog);
    // The index is 1 because the fixture's window is the application's child 0. The window is told
    // as created before it is told as a child.
    EXPECT_TRUE (appearInOrder (events, { windowEvent (dialogId, WindowChange::Kind::created, "Export"), childrenChanged (quillory::atspi::applicationId, ChildChange::Kind::added, 1, dialogId) }))
        << testing::PrintToString (events);

    ASSERT_TRUE (dialog->takeFocus());
    events = view.tree.takeChanges();
    // The old window is told as inactive before the new one is told as active, so a client
    // following along never sees two active windows.
    EXPECT_TRUE (appearInOrder (events, { stateChanged (plainId, State::active, false), windowEvent (plainId, WindowChange::Kind::deactivated, "Plain"), stateChanged (dialogId, State::active, true), windowEvent (dialogId, WindowChange::Kind::activated, "Export") }))
        << testing::PrintToString (events);
    EXPECT_EQ (view.tree.activeWindow(), dialogId);

    dialog = nullptr;
    events = view.tree.takeChanges();
    // The window's end is told first, then its removal from the application, and last that the
    // object is defunct, all under the id it had while alive.
    EXPECT_TRUE (appearInOrder (events, { windowEvent (dialogId, WindowChange::Kind::destroyed, "Export"), childrenChanged (quillory::atspi::applicationId, ChildChange::Kind::removed, 1, dialogId), stateChanged (dialogId, State::defunct, true) }))
        << testing::PrintToString (events);
    // The id outlives the handler, so asking for it must give null and not a pointer to what was
    // deleted.
    EXPECT_EQ (view.tree.handlerOf (dialogId), nullptr);
    EXPECT_EQ (view.tree.childrenOf (quillory::atspi::applicationId), std::vector<ObjectId> { plainId });
}

namespace
{
    // Takes the first label among the slider's children, which is its text box. The slider owns
    // it, so the reference must not be kept beyond the slider's life.
    juce::Label& valueBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return *label;

        throw std::runtime_error ("the slider has no value box");
    }

    // get_if gives null for a change of another kind, so other changes simply count as no removal.
    bool isRemoval (const TreeChange& change)
    {
        const auto* childChange = std::get_if<ChildChange> (&change);
        return childChange != nullptr && childChange->kind == ChildChange::Kind::removed;
    }

    // Matches whether the state was set or cleared.
    bool isChangeOf (const TreeChange& change, State state)
    {
        const auto* stateChange = std::get_if<quillory::atspi::StateChange> (&change);
        return stateChange != nullptr && stateChange->state == state;
    }
} // namespace

// A slider's value box opens its editor as a modal component, which JUCE takes as hiding
// every other control from screen readers; and the box itself is ignored, so JUCE names the
// editor's parent as the window but does not list it there.
TEST_F (PlainWindow, AValueBoxsEditorIsListedWhereItsParentSaysAndHidesNothing)
{
    const auto windowId = view.idOf (window);
    // The list and the button's states from before the editor opens; both are compared again while
    // it is open, and the list once more after it closes.
    const auto before = view.tree.childrenOf (windowId);
    const auto statesBefore = quillory::atspi::statesOf (*play.getAccessibilityHandler());
    auto& valueBox = valueBoxOf (transpose);

    transpose.grabKeyboardFocus();
    // Drops what the focus move caused, so that the next list holds only what opening the editor
    // did.
    view.tree.takeChanges();
    valueBox.showEditor();
    auto* textEditor = valueBox.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    // The point of the test: were the editor not modal, nothing would threaten to hide the other
    // controls and the checks below would prove little.
    ASSERT_TRUE (valueBox.isCurrentlyModal());

    auto events = view.tree.takeChanges();
    const auto entryId = view.idOf (*textEditor);

    // If the modal editor hid the other controls, they would be told as removed or as no longer
    // focusable.
    for (const auto& e : events)
    {
        EXPECT_FALSE (isRemoval (e)) << testing::PrintToString (e);
        EXPECT_FALSE (isChangeOf (e, State::focusable)) << testing::PrintToString (e);
    }

    // Listed beside the slider it edits for, and its parent lists it at its index.
    auto expected = before;
    // Right behind the slider at 3, so the editor is at 4 and the toggle moves on to 5. The slider
    // must be in the list, or stepping past the found place would go beyond the end.
    expected.insert (std::find (expected.begin(), expected.end(), view.idOf (transpose)) + 1, entryId);
    EXPECT_EQ (view.tree.childrenOf (windowId), expected);
    EXPECT_TRUE (appearInOrder (events, { childrenChanged (windowId, ChildChange::Kind::added, 4, entryId), focus (entryId) })) << testing::PrintToString (events);
    EXPECT_EQ (view.tree.focusedObject(), entryId);
    EXPECT_EQ (view.tree.parentOf (entryId), windowId);
    EXPECT_EQ (view.tree.indexInParent (entryId), 4);
    EXPECT_EQ (quillory::atspi::roleOf (*textEditor->getAccessibilityHandler()), quillory::atspi::Role::entry);
    EXPECT_EQ (quillory::atspi::statesOf (*play.getAccessibilityHandler()), statesBefore) << "a blocked button changed its states";

    // False means that the edited text is not thrown away. Once the editor is gone the list must
    // be just what it was.
    valueBox.hideEditor (false);
    events = view.tree.takeChanges();
    EXPECT_TRUE (appearInOrder (events, { childrenChanged (windowId, ChildChange::Kind::removed, 4, entryId), stateChanged (entryId, State::defunct, true) })) << testing::PrintToString (events);
    EXPECT_EQ (view.tree.childrenOf (windowId), before);
}

// While a message box, or a blocker on no window (as a folder chooser of another program
// runs behind), is the modal component, the window's controls are still kept from clients,
// as JUCE keeps them.
TEST_F (PlainWindow, AModalWindowOrAModalBlockerOnNoWindowStillHidesTheControls)
{
    const auto windowId = view.idOf (window);
    // Shows that there are controls to hide, so that an empty list below is the modal component's
    // doing.
    ASSERT_FALSE (view.tree.childrenOf (windowId).empty());

    atspitest::TestWindow dialog ("Export", { 600, 100, 200, 100 });
    // Never given a parent or put on the desktop, so it belongs to no window.
    juce::Component blocker;

    for (auto* modal : std::initializer_list<juce::Component*> { &dialog, &blocker })
    {
        SCOPED_TRACE (modal == &dialog ? "a modal window" : "a blocker on no window");
        // False leaves the keyboard focus where it is; only the modal state is under test.
        modal->enterModalState (false);
        EXPECT_FALSE (quillory::atspi::isBlockedOnlyByInlineModal (play));
        EXPECT_TRUE (view.tree.childrenOf (windowId).empty());
        EXPECT_FALSE (quillory::atspi::statesOf (*play.getAccessibilityHandler()).has (quillory::atspi::State::focusable));

        // Ends the modal state before the next round, so that each of the two is tried alone. The
        // controls must be back at once, without the message loop being run.
        modal->exitModalState (0);
        EXPECT_FALSE (view.tree.childrenOf (windowId).empty());
    }
}

// A screen reader that hears the object it is on go moves to the window and speaks it; the
// control that takes the focus back from a closing editor is told of first, after its value.
TEST_F (PlainWindow, TheFocusLeavingAClosingEditorIsToldBeforeTheEditorGoes)
{
    const auto windowId = view.idOf (window);
    const auto transposeId = view.idOf (transpose);
    auto& valueBox = valueBoxOf (transpose);

    // As an application makes a slider one stop of the keyboard's, not its box and buttons,
    // and gives it the focus back from its box's editor.
    transpose.setWantsKeyboardFocus (true);
    // Called while the box closes its editor, so the slider has the focus again by the time the
    // changes are taken.
    valueBox.onEditorHide = [this]
    {
        transpose.grabKeyboardFocus();
    };
    transpose.grabKeyboardFocus();
    valueBox.showEditor();
    auto* textEditor = valueBox.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    textEditor->setText ("7", true);
    // Drops the changes from opening the editor and typing, so that what follows is told by the
    // closing alone.
    view.tree.takeChanges();
    // Has to be asked for now: closing deletes the editor, and the pointer to it must not be used
    // after that.
    const auto entryId = view.idOf (*textEditor);

    textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (atspitest::runLoopUntil ([&valueBox]
                                          {
                                              return valueBox.getCurrentTextEditor() == nullptr;
                                          }));
    const auto events = view.tree.takeChanges();

    // The typed "7" becomes the slider's value only when Return is pressed, so the change from 0
    // to 7 belongs to the closing.
    const auto newValue = quillory::atspi::PropertyChange { transposeId, quillory::atspi::Property::value, 0.0, 7.0 };
    EXPECT_TRUE (appearInOrder (events, { newValue, focus (transposeId), childrenChanged (windowId, ChildChange::Kind::removed, 4, entryId), stateChanged (entryId, State::defunct, true) })) << testing::PrintToString (events);
    // Counted separately, because the check of the order would pass even if the focus were told
    // twice.
    EXPECT_EQ (std::count (events.begin(), events.end(), focus (transposeId)), 1) << testing::PrintToString (events);
    EXPECT_EQ (transpose.getValue(), 7.0);

    // A screen reader that was on the editor finds the focus stayed where it was.
    EXPECT_EQ (view.tree.parentOf (entryId), windowId);
    EXPECT_EQ (view.tree.parentOf (transposeId), windowId);
}
