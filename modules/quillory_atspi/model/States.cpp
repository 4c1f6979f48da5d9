// States: the AT-SPI states a JUCE handler holds, the set that holds them, and AT-SPI's name for each.

#include "Mapping.h"
#include "NameTable.h"
#include "WindowStates.h"

namespace quillory::atspi
{
    namespace
    {
        // Every state there is, in the order clients are told of changes to an object's: what
        // can be done with it and whether it shows, then what it holds, then its layout; the
        // last three are told on their own.
        constexpr NamedValue<State> stateNames[] = {
            { State::enabled, "enabled" },
            { State::sensitive, "sensitive" },
            { State::visible, "visible" },
            { State::showing, "showing" },
            { State::focusable, "focusable" },
            { State::checkable, "checkable" },
            { State::checked, "checked" },
            { State::visited, "visited" },
            { State::collapsed, "collapsed" },
            { State::expandable, "expandable" },
            { State::expanded, "expanded" },
            { State::selectable, "selectable" },
            { State::multiSelectable, "multiselectable" },
            { State::selected, "selected" },
            { State::modal, "modal" },
            { State::editable, "editable" },
            { State::readOnly, "read-only" },
            { State::horizontal, "horizontal" },
            { State::vertical, "vertical" },
            { State::singleLine, "single-line" },
            { State::multiLine, "multi-line" },
            { State::active, "active" },
            { State::focused, "focused" },
            { State::defunct, "defunct" },
        };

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
            return peer != nullptr && &peer->getComponent() == &component && isWindowFocused (*peer);
        }

        /** JUCE gives its accessibility focus away when the window loses the window system's
            focus, and can leave it so once the window has it back (when a modal state began
            meanwhile): the keyboard focus is then where the user is. So it is too while an
            inline editor that had it closes, its box still modal for a moment.
        */
        bool hasKeyboardFocusWithoutAccessibilityFocus (const juce::AccessibilityHandler& handler)
        {
            const auto& component = handler.getComponent();
            auto* peer = component.getPeer();

            return &component == juce::Component::getCurrentlyFocusedComponent() && peer != nullptr && isWindowFocused (*peer)
                   && ! handler.isIgnored() && ! isKeptFromInputByModal (component);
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
    } // namespace

    StateSet::StateSet (std::initializer_list<State> statesToAdd)
    {
        for (auto state : statesToAdd)
            bits |= bitOf (state);
    }

    StateSet StateSet::with (State state) const
    {
        auto copy = *this;
        copy.bits |= bitOf (state);
        return copy;
    }

    StateSet StateSet::without (State state) const
    {
        auto copy = *this;
        copy.bits &= ~bitOf (state);
        return copy;
    }

    StateSet StateSet::differenceFrom (const StateSet& other) const
    {
        auto copy = *this;
        copy.bits ^= other.bits;
        return copy;
    }

    std::vector<State> StateSet::states() const
    {
        std::vector<State> held;

        for (const auto& entry : stateNames)
            if (has (entry.value))
                held.push_back (entry.value);

        return held;
    }

    const char* stateName (State state)
    {
        return nameIn (stateNames, state, "invalid");
    }

    StateSet statesOf (const juce::AccessibilityHandler& handler)
    {
        const auto& component = handler.getComponent();
        StateSet set;

        if (component.isEnabled())
            set = set.with (State::enabled).with (State::sensitive);

        if (component.isVisible())
            set = set.with (State::visible);

        if (isShowingOnScreen (component))
            set = set.with (State::showing);

        set = withJuceStates (set, handler.getCurrentState(), component);
        set = withLayoutStates (set, component);

        if (hasKeyboardFocusWithoutAccessibilityFocus (handler))
            set = set.with (State::focused);

        if (roleOf (handler) == Role::link && component.getProperties()[visitedProperty])
            set = set.with (State::visited);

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

    bool isFocused (const juce::AccessibilityHandler& handler)
    {
        return handler.hasFocus (false) || hasKeyboardFocusWithoutAccessibilityFocus (handler);
    }
} // namespace quillory::atspi
