#pragma once

#include "../bridge/ControlHints.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

/** How JUCE's accessibility handlers look to an AT-SPI 2 client (a screen reader on Linux):
    the role, states, interfaces, actions and text of each, as a toolkit such as GTK would
    give them. Nothing here talks to D-Bus.

    Defined by job: Roles.cpp, States.cpp, Interfaces.cpp, Properties.cpp and Children.cpp.
*/
namespace quillory::atspi
{
    /** The AT-SPI roles JUCE's roles map to, with AT-SPI's own numbers. */
    enum class Role : std::uint32_t
    {
        invalid = 0,
        alert = 2,
        checkBox = 7,
        comboBox = 11,
        dialog = 16,
        frame = 23,
        image = 27,
        label = 29,
        list = 31,
        listItem = 32,
        menuBar = 34,
        menuItem = 35,
        panel = 39,
        passwordText = 40,
        popupMenu = 41,
        progressBar = 42,
        pushButton = 43,
        radioButton = 44,
        scrollBar = 48,
        slider = 51,
        spinButton = 52,
        table = 55,
        tableCell = 56,
        tableColumnHeader = 57,
        toggleButton = 62,
        toolTip = 64,
        tree = 65,
        window = 69,
        application = 75,
        entry = 79,
        link = 88,
        tableRow = 90,
        treeItem = 91,
        staticText = 116
    };

    /** The AT-SPI states used here, with AT-SPI's own bit numbers. */
    enum class State : std::uint32_t
    {
        active = 1,
        checked = 4,
        collapsed = 5,
        defunct = 6,
        editable = 7,
        enabled = 8,
        expandable = 9,
        expanded = 10,
        focusable = 11,
        focused = 12,
        horizontal = 14,
        modal = 16,
        multiLine = 17,
        multiSelectable = 18,
        selectable = 22,
        selected = 23,
        sensitive = 24,
        showing = 25,
        singleLine = 26,
        vertical = 29,
        visible = 30,
        visited = 40,
        checkable = 41,
        readOnly = 43
    };

    /** The states an object holds, as the 64 bits AT-SPI sends in two 32-bit words. */
    class StateSet
    {
    public:
        StateSet() = default;
        StateSet (std::initializer_list<State> states);

        StateSet with (State state) const;
        StateSet without (State state) const;
        bool has (State state) const { return (bits & bitOf (state)) != 0; }

        std::uint32_t lowWord() const { return (std::uint32_t) bits; }
        std::uint32_t highWord() const { return (std::uint32_t) (bits >> 32); }

        bool operator== (const StateSet& other) const { return bits == other.bits; }
        bool operator!= (const StateSet& other) const { return bits != other.bits; }

        /** The states one of the two sets holds and the other does not. */
        StateSet differenceFrom (const StateSet& other) const;

        /** Every state this set holds, in the order clients are told of changes to them:
            whether an object can be used and seen first, then what it holds.
        */
        std::vector<State> states() const;

    private:
        static std::uint64_t bitOf (State state) { return std::uint64_t (1) << (std::uint32_t) state; }

        std::uint64_t bits = 0;
    };

    /** The AT-SPI interfaces an object offers besides Accessible. */
    enum Interface
    {
        actionInterface = 1,
        componentInterface = 2,
        textInterface = 4,
        valueInterface = 8
    };

    struct Action
    {
        juce::AccessibilityActionType type;
        const char* name;
    };

    /** The name AT-SPI gives a role ("push button"), and one of a state ("focused"). */
    const char* roleName (Role role);
    const char* stateName (State state);

    Role roleOf (const juce::AccessibilityHandler& handler);
    StateSet statesOf (const juce::AccessibilityHandler& handler);

    /** A combination of Interface flags. */
    int interfacesOf (const juce::AccessibilityHandler& handler);

    /** The actions a client can do, in the order DoAction numbers them: a press is "click". */
    std::vector<Action> actionsOf (const juce::AccessibilityHandler& handler);

    juce::String nameOf (const juce::AccessibilityHandler& handler);

    /** Whether the handler's control has the focus: JUCE's accessibility focus, or the
        keyboard focus where JUCE has left its accessibility focus unset.
    */
    bool isFocused (const juce::AccessibilityHandler& handler);

    /** The description, except an alert's: JUCE gives a message box its message as the
        description, which the box's own text already shows, and a screen reader would read
        both.
    */
    juce::String descriptionOf (const juce::AccessibilityHandler& handler);

    /** The text the Text interface gives: an editor's text, the text a label shows (a message
        box's message without the box's title), a button's or a link's label, or a spin
        button's value.
    */
    juce::String textOf (const juce::AccessibilityHandler& handler);

    /** The keys that press the control, as its application gives them (keyBindingProperty),
        or an empty text.
    */
    juce::String keyBindingOf (const juce::AccessibilityHandler& handler);

    /** Whether it is a button or a link, whose Text is the label it shows. */
    bool showsLabelText (const juce::AccessibilityHandler& handler);

    /** Whether the handler's value is a number in a range, given through the Value interface. */
    bool hasNumericValue (const juce::AccessibilityHandler& handler);

    /** Whether it is a text editor's caret, which JUCE lists as an object of its own beside the
        editor while the editor has the focus. No toolkit shows a caret to clients.
    */
    bool isCaret (const juce::AccessibilityHandler& handler);

    /** Whether it is the top of a window of its own, listed as a child of the application. */
    bool isWindow (const juce::AccessibilityHandler& handler);

    /** Whether the component is kept from input only by a modal component that lies inside
        a window without being one, such as the inline editor a label opens. JUCE then gives its handler no state
        and leaves it out of its parent's children; for clients it is as there as before.
    */
    bool isBlockedOnlyByInlineModal (const juce::Component& component);

    /** Whether a modal window (a message box) keeps the component from input, as it keeps
        the mouse and keys from it. An inline modal component does not.
    */
    bool isKeptFromInputByModal (const juce::Component& component);

    /** Does an action for a client once the call that asked for it has returned, so that a
        message box the action opens never holds the client up. False, and nothing done, for
        a control a modal window keeps from input, then or when the action's turn comes.
    */
    bool invokeForClient (juce::AccessibilityHandler& handler, juce::AccessibilityActionType type);

    /** The children a client is given: JUCE's (the parent's focus order), except that a
        control blocked by an inline modal component stays listed, and that a child below an
        ignored focus container (a slider's value box, holding its editor) is listed under
        the handler JUCE names as its parent.
    */
    std::vector<juce::AccessibilityHandler*> childrenOf (const juce::AccessibilityHandler& handler);
} // namespace quillory::atspi
