// Roles: the AT-SPI role each JUCE handler is given, and AT-SPI's name for each role.

#include "Mapping.h"
#include "NameTable.h"

#include <optional>

namespace quillory::atspi
{
    namespace
    {
        // Chooses the AT-SPI role for a JUCE handler and gives the name of a role. roleOf goes
        // from the particular to the general: the component's class decides first, then
        // roleOfButton, and what is left goes through the plain mapping from JUCE's role. That
        // order matters, because a class or a checkable state can tell apart controls that share
        // one JUCE role. The name lookup is separate and reads a constant table.
        Role roleOfJuceRole (juce::AccessibilityRole role)
        {
            using R = juce::AccessibilityRole;

            // There is no default label, so a compiler that warns of unhandled enumerators can
            // point out a JUCE role that has no case here.
            switch (role)
            {
                case R::button:
                    return Role::pushButton;
                case R::toggleButton:
                    return Role::toggleButton;
                case R::radioButton:
                    return Role::radioButton;
                case R::comboBox:
                    return Role::comboBox;
                case R::image:
                    return Role::image;
                case R::slider:
                    return Role::slider;
                case R::label:
                    return Role::label;
                case R::staticText:
                    return Role::staticText;
                // Text editors are settled by their class in roleOf, so this serves other
                // components whose handler gives the editable text role.
                case R::editableText:
                    return Role::entry;
                case R::menuItem:
                    return Role::menuItem;
                case R::menuBar:
                    return Role::menuBar;
                case R::popupMenu:
                    return Role::popupMenu;
                case R::table:
                    return Role::table;
                // A table's header and its rows get the same role; a client tells them apart by
                // their children, column headers in one and cells in the other, where the handlers
                // use those roles.
                case R::tableHeader:
                    return Role::tableRow;
                case R::column:
                    return Role::tableColumnHeader;
                case R::row:
                    return Role::tableRow;
                case R::cell:
                    return Role::tableCell;
                case R::hyperlink:
                    return Role::link;
                case R::list:
                    return Role::list;
                case R::listItem:
                    return Role::listItem;
                case R::tree:
                    return Role::tree;
                case R::treeItem:
                    return Role::treeItem;
                case R::progressBar:
                    return Role::progressBar;
                case R::dialogWindow:
                    return Role::dialog;
                // The names cross here: JUCE's window becomes a frame, while AT-SPI's window role
                // goes to the splash screen below.
                case R::window:
                    return Role::frame;
                case R::scrollBar:
                    return Role::scrollBar;
                case R::tooltip:
                    return Role::toolTip;
                case R::splashScreen:
                    return Role::window;
                // These say nothing of what the control is, so they leave the switch for the panel
                // answer, which also covers a value with no case.
                case R::group:
                case R::ignored:
                case R::unspecified:
                    break;
            }

            return Role::panel;
        }

        /** JUCE's ToggleButton is drawn as a tick box, GTK's check button; a button that stays
            down once clicked is GTK's toggle button.
        */
        std::optional<Role> roleOfButton (const juce::AccessibilityHandler& handler)
        {
            // Comes before the mapping's own answer for the same JUCE role, so in roleOf a JUCE
            // toggle button ends as a check box.
            if (handler.getRole() == juce::AccessibilityRole::toggleButton)
                return Role::checkBox;

            // Depends on the handler's current state, so the role can differ between calls if the
            // button becomes checkable. A button that is not checkable goes on to the mapping and
            // becomes a push button.
            if (handler.getRole() == juce::AccessibilityRole::button && handler.getCurrentState().isCheckable())
                return Role::toggleButton;

            // Means the question is left to the mapping, as for radio buttons and everything that
            // is not a button.
            return std::nullopt;
        }

        // AT-SPI's own English role names, as its client library gives them.
        constexpr NamedValue<Role> roleNames[] = {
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
    } // namespace

    Role roleOf (const juce::AccessibilityHandler& handler)
    {
        // The class is tested before the handler's role, since a cast can see what the role does
        // not say. A slider of any other style falls through and gets its role from the mapping.
        const auto& component = handler.getComponent();

        // Some JUCE roles cover more than one kind of control.
        if (auto* slider = dynamic_cast<const juce::Slider*> (&component))
            if (slider->getSliderStyle() == juce::Slider::IncDecButtons)
                return Role::spinButton;

        // Other code leans on this answer: descriptionOf gives an empty description for an alert,
        // and the text of an alert's children has the box's title cut from its start.
        if (dynamic_cast<const juce::AlertWindow*> (&component) != nullptr)
            return Role::alert;

        // JUCE calls a read-only editor static text; GTK keeps an entry an entry, and says
        // whether it can be edited in its states. A password field is an entry of its own kind.
        if (auto* editor = dynamic_cast<const juce::TextEditor*> (&component))
            return editor->getPasswordCharacter() != 0 ? Role::passwordText : Role::entry;

        // value_or has its argument worked out even when roleOfButton has an answer, which costs
        // little, as the mapping is a plain switch without side effects.
        return roleOfButton (handler).value_or (roleOfJuceRole (handler.getRole()));
    }

    const char* roleName (Role role)
    {
        // A role added to the enum needs a row in roleNames to be found here under its own name.
        return nameIn (roleNames, role, "unknown");
    }
} // namespace quillory::atspi
