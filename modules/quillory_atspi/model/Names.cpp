// The states an object holds, and the names AT-SPI gives roles and states.

#include "Mapping.h"

namespace quillory::atspi
{
    namespace
    {
        // Gives roles and states their fixed names and does the bit work of a state set. Two
        // constant tables pair a value with its string, and the name lookups walk them from the
        // top, with a fixed word as the answer when no row matches. The state table has a second
        // use: StateSet::states() walks it to list what a set holds. The set's own operations go
        // through bitOf, and with and without leave the set they are called on as it was.
        struct RoleEntry
        {
            Role role;
            const char* name;
        };

        // AT-SPI's own English role names, as its client library gives them.
        constexpr RoleEntry roleNames[] = {
            { Role::invalid, "invalid" },
            { Role::alert, "alert" },
            { Role::checkBox, "check box" },
            { Role::comboBox, "combo box" },
            { Role::dialog, "dialog" },
            { Role::frame, "frame" },
            { Role::image, "image" },
            { Role::label, "label" },
            { Role::list, "list" },
            { Role::listItem, "list item" },
            { Role::menuBar, "menu bar" },
            { Role::menuItem, "menu item" },
            { Role::panel, "panel" },
            { Role::passwordText, "password text" },
            { Role::popupMenu, "popup menu" },
            { Role::progressBar, "progress bar" },
            { Role::pushButton, "push button" },
            { Role::radioButton, "radio button" },
            { Role::scrollBar, "scroll bar" },
            { Role::slider, "slider" },
            { Role::spinButton, "spin button" },
            { Role::table, "table" },
            { Role::tableCell, "table cell" },
            { Role::tableColumnHeader, "table column header" },
            { Role::toggleButton, "toggle button" },
            { Role::toolTip, "tool tip" },
            { Role::tree, "tree" },
            { Role::window, "window" },
            { Role::application, "application" },
            { Role::entry, "entry" },
            { Role::link, "link" },
            { Role::tableRow, "table row" },
            { Role::treeItem, "tree item" },
            { Role::staticText, "static" },
        };

        struct StateEntry
        {
            State state;
            const char* name;
        };

        // Row order matters here, as states() returns states in this order. A state without a row
        // is left out of that list even when its bit is set, and stateName answers "invalid" for
        // it.
        constexpr StateEntry stateNames[] = {
            { State::active, "active" },
            { State::checked, "checked" },
            { State::collapsed, "collapsed" },
            { State::defunct, "defunct" },
            { State::editable, "editable" },
            { State::enabled, "enabled" },
            { State::expandable, "expandable" },
            { State::expanded, "expanded" },
            { State::focusable, "focusable" },
            { State::focused, "focused" },
            { State::horizontal, "horizontal" },
            { State::modal, "modal" },
            { State::multiLine, "multi-line" },
            { State::multiSelectable, "multiselectable" },
            { State::selectable, "selectable" },
            { State::selected, "selected" },
            { State::sensitive, "sensitive" },
            { State::showing, "showing" },
            { State::singleLine, "single-line" },
            { State::vertical, "vertical" },
            { State::visible, "visible" },
            { State::checkable, "checkable" },
            { State::readOnly, "read-only" },
        };
    } // namespace

    StateSet::StateSet (std::initializer_list<State> statesToAdd)
    {
        // A state given twice sets the same bit again, so duplicates do no harm.
        for (auto state : statesToAdd)
            bits |= bitOf (state);
    }

    StateSet StateSet::with (State state) const
    {
        // The change is made to a copy, so a call whose result is dropped has no effect, and calls
        // can be chained.
        auto copy = *this;
        copy.bits |= bitOf (state);
        return copy;
    }

    StateSet StateSet::without (State state) const
    {
        auto copy = *this;
        // The inverted mask clears this one state and keeps the others; taking out a state that is
        // not held changes nothing.
        copy.bits &= ~bitOf (state);
        return copy;
    }

    std::vector<State> StateSet::states() const
    {
        std::vector<State> held;

        // The order states were added in is lost: a set made from visible and then active lists
        // active first, as its row comes first.
        for (const auto& entry : stateNames)
            if (has (entry.state))
                held.push_back (entry.state);

        return held;
    }

    const char* roleName (Role role)
    {
        for (const auto& entry : roleNames)
            if (entry.role == role)
                return entry.name;

        // Differs from "invalid", which is the name of Role::invalid itself, so a role without a
        // row can be told from that one.
        return "unknown";
    }

    const char* stateName (State state)
    {
        for (const auto& entry : stateNames)
            if (entry.state == state)
                return entry.name;

        return "invalid";
    }
} // namespace quillory::atspi
