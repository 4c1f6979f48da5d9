// AT-SPI's event signals: what goes on the bus for each change the object tree finds.
#pragma once

#include "../model/TreeChange.h"

#include <variant>
#include <vector>

namespace quillory::atspi
{
    /** An event's data that names an object (a child added or removed). */
    struct ObjectReference
    {
        ObjectId id;

        bool operator== (const ObjectReference& other) const { return id == other.id; }
    };

    /** What an event carries besides its details: a number, a text or an object. */
    using EventData = std::variant<int, double, juce::String, ObjectReference>;

    /** One event signal as AT-SPI's clients read it: sent from the source's object path, of
        the given interface and member, with (detail, detail1, detail2, data, properties).
    */
    struct EventSignal
    {
        ObjectId source;
        const char* interface;
        const char* member;
        juce::String detail;
        int detail1 = 0;
        int detail2 = 0;
        EventData data = 0;
    };

    /** The signals that tell clients of the change, in the order they go out. */
    std::vector<EventSignal> signalsOf (const TreeChange& change);

    /** The application's announcement; politeness is AT-SPI's: 1 polite, 2 assertive. */
    EventSignal announcementSignal (const juce::String& announcement, int politeness);
} // namespace quillory::atspi
