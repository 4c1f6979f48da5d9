// JUCE's stock widgets as a client of the module reads them: role, states, interfaces, actions,
// and name or text, each as GTK 3 gives the same kind of widget.

#include "StockWidgets.h"
#include "TestWindow.h"

#include <quillory_atspi/model/Mapping.h>
#include <quillory_atspi/server/DbusNames.h>

#include <gtest/gtest.h>

#include <bitset>
#include <functional>
#include <memory>

using quillory::atspi::Role;
using quillory::atspi::State;
using namespace atspitest::stockwidgets;

namespace
{
    // One row of the table: how a widget is made and what a client should then read from it. Rows
    // are filled in by position and may stop after the text, since the two functions at the end
    // have defaults; a new field without a default, or one placed in the middle, means changing
    // the rows.
    struct WidgetCase
    {
        const char* description;
        // A factory and not a widget: the table is a constant at namespace scope, so no component
        // is made until a test's SetUp calls this, and each test gets a new one.
        std::function<std::unique_ptr<juce::Component>()> make;
        Role role;
        // A state named in neither this list nor the next is not judged. The link's row, for
        // instance, says nothing about visited.
        std::vector<State> held;
        std::vector<State> notHeld;
        // Compared as a whole list, so the order counts. The row leaves out Accessible, which the
        // test puts in front.
        std::vector<std::string> interfaces; // after org.a11y.atspi.
        // Also compared in order; an empty list means that the widget must offer no action.
        std::vector<std::string> actions;
        juce::String name;
        juce::String text; // what the Text interface gives, where it is offered

        /** Which component of the made one is read: the made one itself unless said. */
        std::function<juce::Component&(juce::Component&)> readFrom = [] (juce::Component& c) -> juce::Component&
        {
            return c;
        };

        /** What is done once it is on screen. */
        std::function<void (juce::Component&)> prepare = [] (juce::Component&) {};
    };

    // GoogleTest prints a row with this when a test fails; without it the parameter would be shown
    // as raw bytes.
    std::ostream& operator<< (std::ostream& out, const WidgetCase& c) { return out << c.description; }

    // What a widget holds once it is enabled and on screen. It has to stay above the table,
    // because constants in one source file are initialised from top to bottom and the rows copy
    // it.
    const std::vector<State> shown { State::enabled, State::sensitive, State::visible, State::showing };

    // Works on a copy, so the shared list stays at its four states however many rows add to it.
    std::vector<State> shownAnd (std::initializer_list<State> more)
    {
        auto states = shown;
        states.insert (states.end(), more);
        return states;
    }

    // Six, one for each character of "secret", which the password row puts in its editor. Like the
    // list of shown states, it must be initialised before the table that copies it.
    const juce::String bullets = juce::String::repeatedString (juce::String::charToString (0x2022), 6);

    // Each row is run through both parameterised tests below. Its description also becomes part of
    // the test's name with only the letters kept, so two descriptions must differ in their
    // letters.
    const WidgetCase widgetCases[] = {
        { "TextButton",
          []
          {
              return std::make_unique<juce::TextButton> ("Save");
          },
          Role::pushButton,
          shownAnd ({ State::focusable }),
          { State::checkable, State::checked, State::editable },
          { "Action", "Component", "Text" },
          { "click" },
          "Save",
          "Save" },
        { "TextButton that stays down",
          makeStayingButton,
          Role::toggleButton,
          shownAnd ({ State::focusable, State::checkable, State::checked }),
          {},
          { "Action", "Component", "Text" },
          { "click", "toggle" },
          "Mute",
          "Mute" },
        { "ToggleButton not checked",
          []
          {
              return makeToggle (false);
          },
          Role::checkBox,
          shownAnd ({ State::focusable, State::checkable }),
          { State::checked },
          { "Action", "Component", "Text" },
          { "click", "toggle" },
          "Loop",
          "Loop" },
        { "ToggleButton checked",
          []
          {
              return makeToggle (true);
          },
          Role::checkBox,
          shownAnd ({ State::focusable, State::checkable, State::checked }),
          {},
          { "Action", "Component", "Text" },
          { "click", "toggle" },
          "Loop",
          "Loop" },
        { "radio button chosen",
          []
          {
              return std::make_unique<RadioGroup>();
          },
          Role::radioButton,
          shownAnd ({ State::focusable, State::checkable, State::checked }),
          {},
          { "Action", "Component", "Text" },
          { "click", "toggle" },
          "Stereo",
          "Stereo",
          [] (juce::Component& group) -> juce::Component&
          {
              // The group is what SetUp puts on screen, and only the reading moves to one of its
              // buttons. The cast to a reference throws if the row's factory makes something else.
              return dynamic_cast<RadioGroup&> (group).stereo;
          } },
        { "radio button not chosen",
          []
          {
              return std::make_unique<RadioGroup>();
          },
          Role::radioButton,
          shownAnd ({ State::focusable, State::checkable }),
          { State::checked },
          { "Action", "Component", "Text" },
          { "click", "toggle" },
          "Mono",
          "Mono",
          [] (juce::Component& group) -> juce::Component&
          {
              // The other button of an equal group: the group's constructor chooses stereo, so
              // this one is checkable but not checked.
              return dynamic_cast<RadioGroup&> (group).mono;
          } },
        { "Slider IncDecButtons",
          []
          {
              // makeSlider sets the value to 60 in a range of 0 to 127 with a step of 1, hence the
              // text "60". This style reads as a spin button with Text, while the linear ones
              // below offer Value without Text.
              return makeSlider (juce::Slider::IncDecButtons, "Transpose");
          },
          Role::spinButton,
          shown,
          { State::focusable, State::readOnly, State::editable },
          { "Component", "Text", "Value" },
          {},
          "Transpose",
          "60" },
        { "Slider LinearHorizontal",
          []
          {
              return makeSlider (juce::Slider::LinearHorizontal, "Volume");
          },
          Role::slider,
          shownAnd ({ State::horizontal }),
          { State::focusable, State::readOnly, State::vertical },
          { "Component", "Value" },
          {},
          "Volume",
          "" },
        { "Slider LinearVertical",
          []
          {
              return makeSlider (juce::Slider::LinearVertical, "Pan");
          },
          Role::slider,
          shownAnd ({ State::vertical }),
          { State::focusable, State::readOnly, State::horizontal },
          { "Component", "Value" },
          {},
          "Pan",
          "" },
        { "Label",
          []
          {
              // "rate" is only the component's name. What a client gets, as name and as text, is
              // the label's second argument.
              return std::make_unique<juce::Label> ("rate", "Sample rate");
          },
          Role::label,
          shown,
          { State::focusable, State::editable },
          { "Component", "Text" },
          {},
          "Sample rate",
          "Sample rate" },
        { "editable Label while its editor is open",
          makeEditableLabel,
          Role::entry,
          shownAnd ({ State::focusable, State::focused, State::editable, State::singleLine }),
          { State::readOnly, State::multiLine },
          { "Component", "Text" },
          {},
          "",
          "C3",
          [] (juce::Component& label) -> juce::Component&
          {
              // The editor exists only while the label is being edited, so this may be called only
              // after the row's prepare step has opened it; before that the pointer is null.
              return *dynamic_cast<juce::Label&> (label).getCurrentTextEditor();
          },
          [] (juce::Component& label)
          {
              // The row expects the editor to be focused, which is why SetUp gives the window the
              // focus before it calls this.
              dynamic_cast<juce::Label&> (label).showEditor();
          } },
        { "TextEditor single line",
          []
          {
              return makeEditor (false, false, 0, "Piano");
          },
          Role::entry,
          shownAnd ({ State::focusable, State::editable, State::singleLine }),
          { State::readOnly, State::multiLine },
          { "Component", "Text" },
          {},
          "",
          "Piano" },
        { "TextEditor multi-line",
          []
          {
              return makeEditor (true, false, 0, "first line\nsecond line");
          },
          Role::entry,
          shownAnd ({ State::focusable, State::editable, State::multiLine }),
          { State::readOnly, State::singleLine },
          { "Component", "Text" },
          {},
          "",
          "first line\nsecond line" },
        { "TextEditor read-only",
          []
          {
              // The arguments are multi-line, read-only, password character and text. The row
              // wants read-only in place of editable, and leaves open whether the editor is
              // focusable.
              return makeEditor (true, true, 0, "Written by the program");
          },
          Role::entry,
          shownAnd ({ State::readOnly, State::multiLine }),
          { State::editable },
          { "Component", "Text" },
          {},
          "",
          "Written by the program" },
        { "TextEditor password",
          []
          {
              // The password character is what turns the role from entry to password text, and the
              // text read from "secret" to six bullets.
              return makeEditor (false, false, 0x2022, "secret");
          },
          Role::passwordText,
          shownAnd ({ State::focusable, State::editable, State::singleLine }),
          { State::readOnly, State::multiLine },
          { "Component", "Text" },
          {},
          "",
          bullets },
        { "ComboBox",
          makeComboBox,
          Role::comboBox,
          shownAnd ({ State::focusable, State::expandable, State::collapsed }),
          { State::expanded, State::editable },
          { "Action", "Component", "Text" },
          { "click", "showMenu" },
          "Organ",
          "Organ" },
        { "HyperlinkButton",
          []
          {
              return std::make_unique<juce::HyperlinkButton> ("Decent Sampler", juce::URL ("https://www.decentsamples.com"));
          },
          Role::link,
          shownAnd ({ State::focusable }),
          { State::checkable },
          { "Action", "Component", "Text" },
          { "click" },
          "Decent Sampler",
          "Decent Sampler" },
        { "AlertWindow",
          makeAlert,
          Role::alert,
          shown,
          { State::focusable },
          { "Component" },
          {},
          "Export",
          "" },
        { "AlertWindow's message",
          makeAlert,
          Role::label,
          shown,
          { State::focusable },
          { "Component", "Text" },
          {},
          "The preset was written.",
          "The preset was written.",
          [] (juce::Component& alert) -> juce::Component&
          {
              return messageLabelOf (alert);
          } },
        { "label with a handler of its own and no title",
          makeUntitledLabel,
          Role::label,
          shown,
          { State::focusable },
          { "Component", "Text" },
          {},
          "(No folder defined)",
          "(No folder defined)" },
    };

    // Puts the row's widget on screen before each test and finds the handler to read. The tests
    // themselves only read.
    class StockWidget : public testing::TestWithParam<WidgetCase>
    {
    protected:
        // The order matters: the widget is shown, the window gets the focus, and only then is the
        // row's prepare step run. A failed ASSERT here keeps the test's body from running.
        void SetUp() override
        {
            widget = GetParam().make();

            // An alert window is a window on the desktop itself, so it is only made visible and
            // not put inside the test's window.
            if (dynamic_cast<juce::TopLevelWindow*> (widget.get()) != nullptr)
            {
                widget->setVisible (true);
            }
            else
            {
                window.addAndMakeVisible (*widget);
                // Setting the size also calls RadioGroup's resized, which lays out its two
                // buttons; the lower one ends at 54, well within the height of 120.
                widget->setBounds (20, 20, 300, 120);
            }

            ASSERT_TRUE (window.takeFocus());
            GetParam().prepare (*widget);
            ASSERT_TRUE (atspitest::runLoopUntil ([this]
                                                  {
                                                      return widget->isShowing();
                                                  }));
        }

        // Calls the row's readFrom anew each time, so it gives the handler of the component that
        // is there now. It throws when there is none, because ASSERT cannot be used in a function
        // that returns a value; GoogleTest reports the exception as a failure.
        juce::AccessibilityHandler& handler()
        {
            auto* found = GetParam().readFrom (*widget).getAccessibilityHandler();

            if (found == nullptr)
                throw std::runtime_error ("the widget has no accessibility handler");

            return *found;
        }

        // Declared before the widget, so it is destroyed after it: the widget leaves a parent that
        // still exists. The window does not own the widget, the pointer below does.
        atspitest::TestWindow window { "Stock widgets" };
        std::unique_ptr<juce::Component> widget;
    };

    // GoogleTest takes no spaces or punctuation in a test's name. "Slider IncDecButtons" becomes
    // "SliderIncDecButtons"; digits are dropped as well.
    std::string widgetCaseName (const testing::TestParamInfo<WidgetCase>& param)
    {
        return juce::String (param.param.description).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString();
    }

    std::vector<std::string> interfacesRead (const juce::AccessibilityHandler& handler)
    {
        std::vector<std::string> names;

        // Keeps what follows the prefix, so "org.a11y.atspi.Action" gives "Action". A name without
        // the prefix comes out empty and so matches no row.
        for (const auto* name : quillory::atspi::interfaceNames (quillory::atspi::interfacesOf (handler), false))
            names.push_back (juce::String (name).fromFirstOccurrenceOf ("org.a11y.atspi.", false, false).toStdString());

        return names;
    }

    std::vector<std::string> actionsRead (const juce::AccessibilityHandler& handler)
    {
        std::vector<std::string> names;

        for (const auto& action : quillory::atspi::actionsOf (handler))
            names.emplace_back (action.name);

        return names;
    }
} // namespace

TEST_P (StockWidget, ReadsAsGtkGivesTheSameKindOfWidget)
{
    const auto& c = GetParam();
    auto& read = handler();

    EXPECT_EQ (quillory::atspi::roleOf (read), c.role) << quillory::atspi::roleName (quillory::atspi::roleOf (read));
    // A role can equal the row's and still have no name to give a client, so the name is checked
    // as well.
    EXPECT_STRNE (quillory::atspi::roleName (quillory::atspi::roleOf (read)), "unknown");

    const auto states = quillory::atspi::statesOf (read);

    for (auto state : c.held)
        EXPECT_TRUE (states.has (state)) << "missing " << quillory::atspi::stateName (state);

    for (auto state : c.notHeld)
        EXPECT_FALSE (states.has (state)) << "has " << quillory::atspi::stateName (state);

    auto interfaces = c.interfaces;
    // Added to a copy, as the row is constant. The "Save" button's list becomes Accessible,
    // Action, Component, Text.
    interfaces.insert (interfaces.begin(), "Accessible");
    EXPECT_EQ (interfacesRead (read), interfaces);
    EXPECT_EQ (actionsRead (read), c.actions);
    EXPECT_EQ (quillory::atspi::nameOf (read), c.name);

    // Text is compared only where it is offered. A widget that wrongly lacks the interface does
    // not slip through, as the comparison of the interface lists above fails for it.
    if ((quillory::atspi::interfacesOf (read) & quillory::atspi::textInterface) != 0)
    {
        EXPECT_EQ (quillory::atspi::textOf (read), c.text);
    }
}

TEST_P (StockWidget, EveryStateItHoldsIsListedWithAtspisName)
{
    const auto set = quillory::atspi::statesOf (handler());
    // Counts the bits set in the two 32-bit words of the set. If states() leaves out a bit that is
    // set, its size falls short of this count.
    const auto held = std::bitset<32> (set.lowWord()).count() + std::bitset<32> (set.highWord()).count();

    EXPECT_EQ (set.states().size(), held);

    for (auto state : set.states())
        EXPECT_STRNE (quillory::atspi::stateName (state), "invalid") << (int) state;
}

INSTANTIATE_TEST_SUITE_P (Juce, StockWidget, testing::ValuesIn (widgetCases), widgetCaseName);

TEST (PasswordField, NeverGivesOutItsTextWhateverItHolds)
{
    atspitest::TestWindow window { "Password" };
    juce::TextEditor editor ("password", 0x2022);
    window.addAndMakeVisible (editor);
    editor.setBounds (10, 10, 200, 24);
    // Sixteen characters, so sixteen must come back, none of them the text's own. The false keeps
    // the editor from telling its listeners.
    editor.setText ("hunter2 and more", false);

    auto& handler = *editor.getAccessibilityHandler();
    EXPECT_FALSE (quillory::atspi::textOf (handler).contains ("hunter"));
    EXPECT_EQ (quillory::atspi::textOf (handler).length(), editor.getText().length());

    // The character shown changes nothing of what a client is given.
    editor.setPasswordCharacter ('*');
    EXPECT_EQ (quillory::atspi::roleOf (handler), Role::passwordText);
    EXPECT_FALSE (quillory::atspi::textOf (handler).contains ("hunter"));

    // With no password character the editor is an ordinary one again: the same handler now gives
    // the entry role and the text as typed.
    editor.setPasswordCharacter (0);
    EXPECT_EQ (quillory::atspi::roleOf (handler), Role::entry);
    EXPECT_EQ (quillory::atspi::textOf (handler), "hunter2 and more");
}
