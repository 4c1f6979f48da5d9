// AT-SPI's event signals for the object tree's changes: their interfaces, members and details.

#include "EventSignals.h"

#include "DbusNames.h"

#include <utility>

namespace quillory::atspi
{
    namespace
    {
        using Signals = std::vector<EventSignal>;

        // There is no default label, so a compiler can warn when a Kind is added without a case.
        // Such a kind would otherwise leave the switch and be told as Deactivate.
        const char* windowMemberOf (WindowChange::Kind kind)
        {
            switch (kind)
            {
                case WindowChange::Kind::created:
                    return "Create";
                case WindowChange::Kind::destroyed:
                    return "Destroy";
                case WindowChange::Kind::activated:
                    return "Activate";
                case WindowChange::Kind::deactivated:
                    break;
            }

            return "Deactivate";
        }

        // Built like windowMemberOf: the value case breaks out to the last return, which any
        // unhandled property would also reach.
        const char* propertyDetailOf (Property property)
        {
            switch (property)
            {
                case Property::name:
                    return "accessible-name";
                case Property::description:
                    return "accessible-description";
                case Property::value:
                    break;
            }

            return "accessible-value";
        }

        // Fills in the interface that all object events share, so callers give only what differs.
        // The data is taken by value and moved, which spares a second copy of a text.
        EventSignal objectSignal (ObjectId source, const char* member, const juce::String& detail, int detail1, int detail2, EventData data)
        {
            return { source, dbusName::objectEvents, member, detail, detail1, detail2, std::move (data) };
        }

        /** Where two texts differ: from start to beforeEnd in the one, to nowEnd in the other. */
        struct ChangedPart
        {
            int start, beforeEnd, nowEnd;
        };

        // Finds the common beginning first, then the common end of what is left. From "cat" to
        // "cart", start is 2 and one character matches at the end, giving { 2, 2, 3 }: nothing
        // deleted, and "r" inserted at 2.
        ChangedPart changedPartOf (const juce::String& before, const juce::String& now)
        {
            const auto shorter = juce::jmin (before.length(), now.length());
            auto start = 0;

            while (start < shorter && before[start] == now[start])
                ++start;

            auto sameEnd = 0;

            // The limit keeps the common end from overlapping the common beginning. From "aa" to
            // "aaa", start is already 2, so no end is matched and the result is { 2, 2, 3 };
            // without the limit, beforeEnd would fall below start.
            while (sameEnd < shorter - start && before[before.length() - 1 - sameEnd] == now[now.length() - 1 - sameEnd])
                ++sameEnd;

            return { start, before.length() - sameEnd, now.length() - sameEnd };
        }

        /** The signals of each kind of change. */
        struct SignalsOfChange
        {
            Signals operator() (const WindowChange& change) const
            {
                return { { change.window, dbusName::windowEvents, windowMemberOf (change.kind), {}, 0, 0, change.name } };
            }

            Signals operator() (const ChildChange& change) const
            {
                const auto* how = change.kind == ChildChange::Kind::added ? "add" : "remove";
                // The signal comes from the parent, not the child: detail1 is the child's index
                // there, and the data refers to the child.
                return { objectSignal (change.parent, "ChildrenChanged", how, change.index, 0, ObjectReference { change.child }) };
            }

            Signals operator() (const PropertyChange& change) const
            {
                // Whichever type the new value holds is carried over into the event's data, so a
                // number stays a number and a text stays a text.
                auto data = std::visit ([] (const auto& value)
                                        {
                                            return EventData (value);
                                        },
                                        change.now);
                return { objectSignal (change.object, "PropertyChange", propertyDetailOf (change.property), 0, 0, std::move (data)) };
            }

            Signals operator() (const StateChange& change) const
            {
                // The state's name is the detail, and detail1 tells whether it was set (1) or
                // cleared (0); the last two zeros are detail2 and the unused data.
                return { objectSignal (change.object, "StateChanged", stateName (change.state), change.isSet ? 1 : 0, 0, 0) };
            }

            // Clients are told of what changed between the text's unchanged beginning and
            // end: what was deleted there, then what was inserted, as a screen reader speaks
            // a typed or erased character.
            Signals operator() (const TextChange& change) const
            {
                // From "cat" to "cut" the changed part is { 1, 2, 2 }, so clients hear of "a"
                // deleted at 1 and then "u" inserted at 1. Both signals can use the same start
                // because the deletion is told first.
                const auto changed = changedPartOf (change.before, change.now);
                const auto deleted = change.before.substring (changed.start, changed.beforeEnd);
                const auto inserted = change.now.substring (changed.start, changed.nowEnd);
                Signals told;

                if (deleted.isNotEmpty())
                    told.push_back (objectSignal (change.object, "TextChanged", "delete", changed.start, deleted.length(), deleted));

                if (inserted.isNotEmpty())
                    told.push_back (objectSignal (change.object, "TextChanged", "insert", changed.start, inserted.length(), inserted));

                // Two equal texts leave both parts empty, so the list is empty and no signal goes
                // out.
                return told;
            }

            Signals operator() (const FocusChange& change) const
            {
                return { { change.object, dbusName::focusEvents, "Focus", {}, 0, 0, 0 } };
            }
        };
    } // namespace

    // std::visit picks the overload for the kind of change held. Each alternative of TreeChange
    // needs a matching operator() in SignalsOfChange, or this does not compile.
    std::vector<EventSignal> signalsOf (const TreeChange& change)
    {
        return std::visit (SignalsOfChange {}, change);
    }

    EventSignal announcementSignal (const juce::String& announcement, int politeness)
    {
        // Announcements come from the application's own object rather than from the component that
        // made them. The politeness is passed on unchanged as detail1. This applicationId is an
        // object id, not the ServedApplication field of the same name.
        return objectSignal (applicationId, "Announcement", {}, politeness, 0, announcement);
    }
} // namespace quillory::atspi
