// The changes the object tree finds for clients, as values: which object, what of it changed, and from what to what.
#pragma once

#include "Mapping.h"

#include <variant>

namespace quillory::atspi
{
    /** How clients know an object: 0 is the application, the others JUCE's handlers. */
    using ObjectId = int;

    constexpr ObjectId applicationId = 0;
    constexpr ObjectId noObject = -1;

    /** A window of the application came, went, became active or stopped being it. */
    struct WindowChange
    {
        enum class Kind
        {
            created,
            destroyed,
            activated,
            deactivated
        };

        ObjectId window;
        Kind kind;
        juce::String name;

        bool operator== (const WindowChange& other) const { return window == other.window && kind == other.kind && name == other.name; }
    };

    /** An object joined or left its parent's children; the index is where it is or was. */
    struct ChildChange
    {
        enum class Kind
        {
            added,
            removed
        };

        ObjectId parent;
        Kind kind;
        int index;
        ObjectId child;

        bool operator== (const ChildChange& other) const { return parent == other.parent && kind == other.kind && index == other.index && child == other.child; }
    };

    /** What a client reads of an object besides its states and text. */
    enum class Property
    {
        name,
        description,
        value
    };

    /** A name or a description is text, a value a number. */
    using PropertyValue = std::variant<juce::String, double>;

    struct PropertyChange
    {
        ObjectId object;
        Property property;
        PropertyValue before, now;

        bool operator== (const PropertyChange& other) const { return object == other.object && property == other.property && before == other.before && now == other.now; }
    };

    /** A state was set or cleared. */
    struct StateChange
    {
        ObjectId object;
        State state;
        bool isSet;

        bool operator== (const StateChange& other) const { return object == other.object && state == other.state && isSet == other.isSet; }
    };

    /** An object's whole text, as the Text interface gives it, before and now. */
    struct TextChange
    {
        ObjectId object;
        juce::String before, now;

        bool operator== (const TextChange& other) const { return object == other.object && before == other.before && now == other.now; }
    };

    /** The object that now has the focus. */
    struct FocusChange
    {
        ObjectId object;

        bool operator== (const FocusChange& other) const { return object == other.object; }
    };

    using TreeChange = std::variant<WindowChange, ChildChange, PropertyChange, StateChange, TextChange, FocusChange>;
} // namespace quillory::atspi
