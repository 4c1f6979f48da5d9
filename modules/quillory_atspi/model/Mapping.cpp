#include "Mapping.h"

#include <algorithm>
#include <optional>

namespace quillory::atspi
{
    namespace
    {
        Role roleOfJuceRole (juce::AccessibilityRole role)
        {
            using R = juce::AccessibilityRole;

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
                case R::window:
                    return Role::frame;
                case R::scrollBar:
                    return Role::scrollBar;
                case R::tooltip:
                    return Role::toolTip;
                case R::splashScreen:
                    return Role::window;
                case R::group:
                case R::ignored:
                case R::unspecified:
                    break;
            }

            return Role::panel;
        }

        bool isButtonRole (juce::AccessibilityRole role)
        {
            return role == juce::AccessibilityRole::button || role == juce::AccessibilityRole::toggleButton
                   || role == juce::AccessibilityRole::radioButton;
        }

        /** JUCE's ToggleButton is drawn as a tick box, GTK's check button; a button that stays
            down once clicked is GTK's toggle button.
        */
        std::optional<Role> roleOfButton (const juce::AccessibilityHandler& handler)
        {
            if (handler.getRole() == juce::AccessibilityRole::toggleButton)
                return Role::checkBox;

            if (handler.getRole() == juce::AccessibilityRole::button && handler.getCurrentState().isCheckable())
                return Role::toggleButton;

            return std::nullopt;
        }

        /** A text editor's lines, and a linear slider's direction, as GTK's entries, text views
            and scales give them.
        */
        StateSet withLayoutStates (StateSet set, const juce::Component& component)
        {
            if (auto* editor = dynamic_cast<const juce::TextEditor*> (&component))
                return set.with (editor->isMultiLine() ? State::multiLine : State::singleLine);

            if (auto* slider = dynamic_cast<const juce::Slider*> (&component))
            {
                if (slider->isHorizontal())
                    return set.with (State::horizontal);

                if (slider->isVertical())
                    return set.with (State::vertical);
            }

            return set;
        }

        bool isPeerFocused (const juce::Component& component)
        {
            auto* peer = component.getPeer();
            return peer != nullptr && &peer->getComponent() == &component && peer->isFocused();
        }

        /** JUCE gives its accessibility focus away when the window loses the window system's
            focus, and can leave it so once the window has it back (when a modal state began
            meanwhile): the keyboard focus is then where the user is.
        */
        bool hasKeyboardFocusWithoutAccessibilityFocus (const juce::AccessibilityHandler& handler)
        {
            const auto& component = handler.getComponent();
            auto* peer = component.getPeer();

            return &component == juce::Component::getCurrentlyFocusedComponent() && peer != nullptr && peer->isFocused()
                   && ! handler.isIgnored() && ! component.isCurrentlyBlockedByAnotherModalComponent();
        }

        StateSet withJuceStates (StateSet set, const juce::AccessibleState& state, const juce::Component& component)
        {
            // A control the keyboard cannot reach is not focusable to a screen reader either,
            // although JUCE lets one move its accessibility focus there.
            const auto isFocusable = state.isFocusable() || isBlockedOnlyByInlineModal (component);

            if (isFocusable && component.getWantsKeyboardFocus())
                set = set.with (State::focusable);

            const std::pair<bool, State> flags[] = {
                { state.isFocused(), State::focused },
                { state.isCheckable(), State::checkable },
                { state.isChecked(), State::checked },
                { state.isCollapsed(), State::collapsed },
                { state.isExpandable(), State::expandable },
                { state.isExpanded(), State::expanded },
                { state.isSelectable(), State::selectable },
                { state.isMultiSelectable(), State::multiSelectable },
                { state.isSelected(), State::selected },
            };

            for (const auto& [isSet, atspiState] : flags)
                if (isSet)
                    set = set.with (atspiState);

            return set;
        }

        juce::AccessibilityHandler* enclosingHandlerOf (juce::Component* component)
        {
            for (auto* c = component; c != nullptr; c = c->getParentComponent())
                if (auto* handler = c->getAccessibilityHandler())
                    return handler;

            return nullptr;
        }

        bool isListable (const juce::AccessibilityHandler& handler)
        {
            return handler.getCurrentState().isFocusable() || isBlockedOnlyByInlineModal (handler.getComponent());
        }

        /** Adds the handlers whose parent is the given one, found in the container's focus
            order. JUCE looks below an ignored container through that container's own
            children, which names nothing of what lies below it, since JUCE skips an ignored
            handler when it names a parent; here the search goes on for the parent itself.
        */
        void addChildrenWithin (const juce::AccessibilityHandler& parent, const juce::Component& container, std::vector<juce::AccessibilityHandler*>& children)
        {
            // The traverser only reads the container, but Component makes it non-const.
            auto& readContainer = const_cast<juce::Component&> (container);
            auto traverser = readContainer.createFocusTraverser();

            if (traverser == nullptr)
                return;

            auto candidates = traverser->getAllComponents (&readContainer);
            candidates.insert (candidates.begin(), traverser->getDefaultComponent (&readContainer));

            for (auto* candidate : candidates)
            {
                auto* handler = enclosingHandlerOf (candidate);

                if (handler == nullptr || ! isListable (*handler) || ! parent.isParentOf (handler))
                    continue;

                if (handler->isIgnored() || ! handler->isVisibleWithinParent())
                {
                    if (handler->getComponent().isFocusContainer())
                        addChildrenWithin (parent, handler->getComponent(), children);
                }
                else if (std::find (children.begin(), children.end(), handler) == children.end())
                {
                    children.push_back (handler);
                }
            }
        }
    } // namespace

    Role roleOf (const juce::AccessibilityHandler& handler)
    {
        const auto& component = handler.getComponent();

        // Some JUCE roles cover more than one kind of control.
        if (auto* slider = dynamic_cast<const juce::Slider*> (&component))
            if (slider->getSliderStyle() == juce::Slider::IncDecButtons)
                return Role::spinButton;

        if (dynamic_cast<const juce::AlertWindow*> (&component) != nullptr)
            return Role::alert;

        // JUCE calls a read-only editor static text; GTK keeps an entry an entry, and says
        // whether it can be edited in its states. A password field is an entry of its own kind.
        if (auto* editor = dynamic_cast<const juce::TextEditor*> (&component))
            return editor->getPasswordCharacter() != 0 ? Role::passwordText : Role::entry;

        return roleOfButton (handler).value_or (roleOfJuceRole (handler.getRole()));
    }

    StateSet statesOf (const juce::AccessibilityHandler& handler)
    {
        const auto& component = handler.getComponent();
        StateSet set;

        if (component.isEnabled())
            set = set.with (State::enabled).with (State::sensitive);

        if (component.isVisible())
            set = set.with (State::visible);

        if (component.isShowing())
            set = set.with (State::showing);

        set = withJuceStates (set, handler.getCurrentState(), component);
        set = withLayoutStates (set, component);

        if (hasKeyboardFocusWithoutAccessibilityFocus (handler))
            set = set.with (State::focused);

        if (isWindow (handler))
        {
            if (isPeerFocused (component))
                set = set.with (State::active);

            if (component.isCurrentlyModal (false))
                set = set.with (State::modal);
        }

        if (auto* text = handler.getTextInterface())
            set = set.with (text->isReadOnly() ? State::readOnly : State::editable);
        else if (hasNumericValue (handler) && handler.getValueInterface()->isReadOnly())
            set = set.with (State::readOnly);

        return set;
    }

    int interfacesOf (const juce::AccessibilityHandler& handler)
    {
        int interfaces = componentInterface;

        if (! actionsOf (handler).empty())
            interfaces |= actionInterface;

        if (hasNumericValue (handler))
            interfaces |= valueInterface;
        else if (handler.getTextInterface() != nullptr
                 || (handler.getValueInterface() != nullptr && ! isButtonRole (handler.getRole())))
            interfaces |= textInterface;

        return interfaces;
    }

    std::vector<const char*> interfaceNames (int interfaces, bool isApplication)
    {
        std::vector<const char*> names { "org.a11y.atspi.Accessible" };

        if (isApplication)
            names.push_back ("org.a11y.atspi.Application");

        const std::pair<Interface, const char*> optional[] = {
            { actionInterface, "org.a11y.atspi.Action" },
            { componentInterface, "org.a11y.atspi.Component" },
            { textInterface, "org.a11y.atspi.Text" },
            { valueInterface, "org.a11y.atspi.Value" },
        };

        for (const auto& [flag, name] : optional)
            if ((interfaces & flag) != 0)
                names.push_back (name);

        return names;
    }

    std::vector<Action> actionsOf (const juce::AccessibilityHandler& handler)
    {
        // Focus is given through the Component interface, not as an action.
        const Action known[] = {
            { juce::AccessibilityActionType::press, "click" },
            { juce::AccessibilityActionType::toggle, "toggle" },
            { juce::AccessibilityActionType::showMenu, "showMenu" },
        };

        std::vector<Action> actions;

        for (const auto& action : known)
            if (handler.getActions().contains (action.type))
                actions.push_back (action);

        return actions;
    }

    juce::String nameOf (const juce::AccessibilityHandler& handler)
    {
        const auto title = handler.getTitle();

        if (title.isNotEmpty())
            return title;

        // Without a title, a window is named by its component, and a combo box, as GTK names
        // one, by the item it shows (what JUCE 7's handler gives as its title).
        if (isWindow (handler))
            return handler.getComponent().getName();

        if (handler.getRole() == juce::AccessibilityRole::comboBox)
            if (auto* value = handler.getValueInterface())
                return value->getCurrentValueAsString();

        return {};
    }

    bool isFocused (const juce::AccessibilityHandler& handler)
    {
        return handler.hasFocus (false) || hasKeyboardFocusWithoutAccessibilityFocus (handler);
    }

    juce::String descriptionOf (const juce::AccessibilityHandler& handler)
    {
        return roleOf (handler) == Role::alert ? juce::String() : handler.getDescription();
    }

    juce::String textOf (const juce::AccessibilityHandler& handler)
    {
        if (auto* text = handler.getTextInterface())
        {
            if (text->isDisplayingProtectedText())
                return juce::String::repeatedString (juce::String::charToString (0x2022), text->getTotalNumCharacters());

            return text->getText ({ 0, text->getTotalNumCharacters() });
        }

        if (auto* value = handler.getValueInterface())
            return value->getCurrentValueAsString();

        return {};
    }

    bool hasNumericValue (const juce::AccessibilityHandler& handler)
    {
        auto* value = handler.getValueInterface();
        return value != nullptr && value->getRange().isValid();
    }

    bool isCaret (const juce::AccessibilityHandler& handler)
    {
        return dynamic_cast<const juce::CaretComponent*> (&handler.getComponent()) != nullptr;
    }

    bool isWindow (const juce::AccessibilityHandler& handler)
    {
        return handler.getComponent().isOnDesktop();
    }

    bool isBlockedOnlyByInlineModal (const juce::Component& component)
    {
        // An inline modal component lies inside a window; one that is a window itself, or a
        // blocker on no window at all, hides what it blocks as JUCE means it to.
        auto* modal = juce::Component::getCurrentlyModalComponent();
        return modal != nullptr && ! modal->isOnDesktop() && modal->getPeer() != nullptr && component.isCurrentlyBlockedByAnotherModalComponent();
    }

    std::vector<juce::AccessibilityHandler*> childrenOf (const juce::AccessibilityHandler& handler)
    {
        const auto& component = handler.getComponent();
        std::vector<juce::AccessibilityHandler*> children;

        // As in JUCE, only a focus container or a window has children of its own.
        if (component.isFocusContainer() || component.getParentComponent() == nullptr)
            addChildrenWithin (handler, component, children);

        return children;
    }
} // namespace quillory::atspi
