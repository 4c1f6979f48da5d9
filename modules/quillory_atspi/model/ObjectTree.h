#pragma once

#include "Mapping.h"

#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace quillory::atspi
{
    /** How clients know an object: 0 is the application, the others JUCE's handlers. */
    using ObjectId = int;

    constexpr ObjectId applicationId = 0;
    constexpr ObjectId noObject = -1;

    /** An event's data that names an object (a child added or removed). */
    struct ObjectReference
    {
        ObjectId id;

        bool operator== (const ObjectReference& other) const { return id == other.id; }
    };

    /** One event for clients, as AT-SPI's event signals carry it. */
    struct Event
    {
        enum class Family
        {
            object, // org.a11y.atspi.Event.Object
            window, // org.a11y.atspi.Event.Window
            focus // org.a11y.atspi.Event.Focus
        };

        ObjectId source;
        Family family;
        juce::String member;
        juce::String detail;
        int detail1 = 0;
        int detail2 = 0;
        std::variant<int, double, juce::String, ObjectReference> data = 0;
    };

    /** The application's objects as clients know them: an id for each handler a client has
        been told of, and what it last learned of each, so that every change can be reported.

        Clients of AT-SPI keep what they read of names, states and children until an event
        says it changed; takeChanges finds those changes by comparing each object known to
        clients with what it was, whatever JUCE did to change it.
    */
    class ObjectTree
    {
    public:
        ObjectTree();

        /** The id clients know the handler by; from now on its changes are reported. */
        ObjectId idOf (juce::AccessibilityHandler& handler);

        /** The live handler behind an id, or nullptr (for the application too). */
        juce::AccessibilityHandler* handlerOf (ObjectId id) const;

        /** The handler is being destroyed: its id leads nowhere from now on. */
        void forget (const juce::AccessibilityHandler& handler);

        /** The children as clients see them: the application's windows, or a handler's
            children. What is answered is remembered as what the client knows.
        */
        std::vector<ObjectId> childrenOf (ObjectId id);

        ObjectId parentOf (ObjectId id);
        int indexInParent (ObjectId id);

        /** The object with the accessibility focus, and the window that is active. */
        ObjectId focusedObject();
        ObjectId activeWindow();

        /** The changes since the last call to objects clients know, as events, in the order
            clients expect them: windows, then names, states, text and children, then the
            active window, then the focus.
        */
        std::vector<Event> takeChanges();

        /** The next changes tell of the active window and the focus again, as if both had
            just come: for a client that has just arrived, or has been away in another program.
        */
        void reportActiveWindowAndFocusAgain();

    private:
        struct Snapshot
        {
            juce::String name, description, text;
            double value = 0.0;
            StateSet states;
            std::optional<std::vector<ObjectId>> children;
        };

        static Snapshot capture (const juce::AccessibilityHandler& handler);
        std::vector<juce::AccessibilityHandler*> windowHandlers() const;
        std::vector<ObjectId> currentChildrenOf (ObjectId id);

        void addWindowChanges (std::vector<Event>& events);
        void addObjectChanges (ObjectId id, std::vector<Event>& events);
        void addActiveWindowChange (std::vector<Event>& events);
        void addFocusChange (std::vector<Event>& events);
        void addChildrenChanges (ObjectId parent, const std::vector<ObjectId>& before, const std::vector<ObjectId>& now, std::vector<Event>& events);
        void setState (ObjectId id, State state, bool isSet, std::vector<Event>& events);

        std::map<ObjectId, juce::AccessibilityHandler*> handlers;
        std::map<const juce::AccessibilityHandler*, ObjectId> ids;
        std::map<ObjectId, Snapshot> known;
        ObjectId nextId = applicationId + 1;
        ObjectId lastFocused = noObject;
        ObjectId lastActiveWindow = noObject;
        bool activeWindowAndFocusToReportAgain = false;
    };
} // namespace quillory::atspi
