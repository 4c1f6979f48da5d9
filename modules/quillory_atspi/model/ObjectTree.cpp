#include "ObjectTree.h"

#include <algorithm>
#include <utility>

namespace quillory::atspi
{
    namespace
    {
        Event objectEvent (ObjectId source, const char* member, const juce::String& detail, int detail1, decltype (Event::data) data)
        {
            return { source, Event::Family::object, member, detail, detail1, 0, std::move (data) };
        }

        bool contains (const std::vector<ObjectId>& list, ObjectId id)
        {
            return std::find (list.begin(), list.end(), id) != list.end();
        }

        /** Any change of a value is news to a screen reader, however small. */
        bool changed (double before, double now)
        {
            return now < before || now > before;
        }
    } // namespace

    ObjectTree::ObjectTree()
    {
        known[applicationId] = Snapshot {};
        known[applicationId].children = currentChildrenOf (applicationId);
        lastActiveWindow = activeWindow();
        lastFocused = focusedObject();
    }

    ObjectId ObjectTree::idOf (juce::AccessibilityHandler& handler)
    {
        if (auto found = ids.find (&handler); found != ids.end())
            return found->second;

        const auto id = nextId++;
        ids[&handler] = id;
        handlers[id] = &handler;
        known[id] = capture (handler);
        return id;
    }

    juce::AccessibilityHandler* ObjectTree::handlerOf (ObjectId id) const
    {
        const auto found = handlers.find (id);
        return found != handlers.end() ? found->second : nullptr;
    }

    void ObjectTree::forget (const juce::AccessibilityHandler& handler)
    {
        if (auto found = ids.find (&handler); found != ids.end())
        {
            handlers.erase (found->second);
            ids.erase (found);
        }
    }

    ObjectTree::Snapshot ObjectTree::capture (const juce::AccessibilityHandler& handler)
    {
        Snapshot snapshot;
        snapshot.name = nameOf (handler);
        snapshot.description = descriptionOf (handler);
        snapshot.states = statesOf (handler);

        const auto interfaces = interfacesOf (handler);

        if ((interfaces & textInterface) != 0)
            snapshot.text = textOf (handler);

        if ((interfaces & valueInterface) != 0)
            snapshot.value = handler.getValueInterface()->getCurrentValue();

        return snapshot;
    }

    std::vector<juce::AccessibilityHandler*> ObjectTree::windowHandlers() const
    {
        std::vector<juce::AccessibilityHandler*> windows;
        auto& desktop = juce::Desktop::getInstance();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* component = desktop.getComponent (i); component != nullptr && component->isVisible())
                if (auto* handler = component->getAccessibilityHandler(); handler != nullptr && ! handler->isIgnored())
                    windows.push_back (handler);

        return windows;
    }

    std::vector<ObjectId> ObjectTree::currentChildrenOf (ObjectId id)
    {
        std::vector<juce::AccessibilityHandler*> children;

        if (id == applicationId)
            children = windowHandlers();
        else if (auto* handler = handlerOf (id))
            children = quillory::atspi::childrenOf (*handler);

        std::vector<ObjectId> childIds;

        for (auto* child : children)
            if (! isCaret (*child))
                childIds.push_back (idOf (*child));

        return childIds;
    }

    std::vector<ObjectId> ObjectTree::childrenOf (ObjectId id)
    {
        auto children = currentChildrenOf (id);

        if (auto found = known.find (id); found != known.end())
            if (! found->second.children.has_value())
                found->second.children = children;

        return children;
    }

    ObjectId ObjectTree::parentOf (ObjectId id)
    {
        auto* handler = handlerOf (id);

        if (handler == nullptr)
            return noObject;

        if (auto* parent = handler->getParent())
            return idOf (*parent);

        return applicationId;
    }

    int ObjectTree::indexInParent (ObjectId id)
    {
        const auto parent = parentOf (id);

        if (parent == noObject)
            return -1;

        const auto siblings = childrenOf (parent);
        const auto found = std::find (siblings.begin(), siblings.end(), id);
        return found != siblings.end() ? (int) (found - siblings.begin()) : -1;
    }

    ObjectId ObjectTree::focusedObject()
    {
        for (auto* window : windowHandlers())
            if (auto* focused = window->getChildFocus())
                return idOf (*focused);

        // Where JUCE has left its accessibility focus unset (see isFocused).
        if (auto* component = juce::Component::getCurrentlyFocusedComponent())
            if (auto* handler = component->getAccessibilityHandler(); handler != nullptr && isFocused (*handler))
                return idOf (*handler);

        return noObject;
    }

    ObjectId ObjectTree::activeWindow()
    {
        for (auto* window : windowHandlers())
            if (statesOf (*window).has (State::active))
                return idOf (*window);

        return noObject;
    }

    std::vector<Event> ObjectTree::takeChanges()
    {
        std::vector<Event> events;
        addWindowChanges (events);

        std::vector<ObjectId> knownIds;

        for (const auto& entry : known)
            if (entry.first != applicationId)
                knownIds.push_back (entry.first);

        for (auto id : knownIds)
            addObjectChanges (id, events);

        addActiveWindowChange (events);
        addFocusChange (events);
        return events;
    }

    void ObjectTree::reportActiveWindowAndFocusAgain()
    {
        activeWindowAndFocusToReportAgain = true;
    }

    void ObjectTree::addWindowChanges (std::vector<Event>& events)
    {
        auto& application = known[applicationId];
        const auto before = application.children.value_or (std::vector<ObjectId>());
        const auto now = currentChildrenOf (applicationId);

        for (auto window : before)
            if (! contains (now, window))
                events.push_back ({ window, Event::Family::window, "Destroy", {}, 0, 0, known[window].name });

        for (auto window : now)
            if (! contains (before, window))
                events.push_back ({ window, Event::Family::window, "Create", {}, 0, 0, known[window].name });

        addChildrenChanges (applicationId, before, now, events);
        application.children = now;
    }

    void ObjectTree::addObjectChanges (ObjectId id, std::vector<Event>& events)
    {
        auto& snapshot = known[id];
        auto* handler = handlerOf (id);

        if (handler == nullptr)
        {
            events.push_back (objectEvent (id, "StateChanged", stateName (State::defunct), 1, 0));
            known.erase (id);
            return;
        }

        const auto now = capture (*handler);

        if (now.name != snapshot.name)
            events.push_back (objectEvent (id, "PropertyChange", "accessible-name", 0, now.name));

        if (now.description != snapshot.description)
            events.push_back (objectEvent (id, "PropertyChange", "accessible-description", 0, now.description));

        if (now.text != snapshot.text)
        {
            if (snapshot.text.isNotEmpty())
                events.push_back ({ id, Event::Family::object, "TextChanged", "delete", 0, snapshot.text.length(), snapshot.text });

            if (now.text.isNotEmpty())
                events.push_back ({ id, Event::Family::object, "TextChanged", "insert", 0, now.text.length(), now.text });
        }

        if (changed (snapshot.value, now.value))
            events.push_back (objectEvent (id, "PropertyChange", "accessible-value", 0, now.value));

        // The focus and the active window are reported on their own, after everything else.
        for (auto state : { State::enabled, State::sensitive, State::visible, State::showing, State::focusable, State::checkable, State::checked, State::collapsed, State::expandable, State::expanded, State::selectable, State::multiSelectable, State::selected, State::modal, State::editable, State::readOnly })
            if (now.states.has (state) != snapshot.states.has (state))
                events.push_back (objectEvent (id, "StateChanged", stateName (state), now.states.has (state) ? 1 : 0, 0));

        const auto oldStates = snapshot.states;
        auto children = std::move (snapshot.children);

        snapshot = now;
        snapshot.states = now.states
                              .without (State::focused)
                              .without (State::active);

        for (auto state : { State::focused, State::active })
            if (oldStates.has (state))
                snapshot.states = snapshot.states.with (state);

        if (children.has_value())
        {
            const auto current = currentChildrenOf (id);
            addChildrenChanges (id, *children, current, events);
            children = current;
        }
        else
        {
            children = currentChildrenOf (id);
        }

        known[id].children = std::move (children);
    }

    void ObjectTree::addChildrenChanges (ObjectId parent, const std::vector<ObjectId>& before, const std::vector<ObjectId>& now, std::vector<Event>& events)
    {
        for (size_t i = before.size(); i-- > 0;)
            if (! contains (now, before[i]))
                events.push_back (objectEvent (parent, "ChildrenChanged", "remove", (int) i, ObjectReference { before[i] }));

        for (size_t i = 0; i < now.size(); ++i)
            if (! contains (before, now[i]))
                events.push_back (objectEvent (parent, "ChildrenChanged", "add", (int) i, ObjectReference { now[i] }));
    }

    void ObjectTree::setState (ObjectId id, State state, bool isSet, std::vector<Event>& events)
    {
        auto found = known.find (id);

        if (found == known.end() || handlerOf (id) == nullptr)
            return;

        events.push_back (objectEvent (id, "StateChanged", stateName (state), isSet ? 1 : 0, 0));
        found->second.states = isSet ? found->second.states.with (state) : found->second.states.without (state);
    }

    void ObjectTree::addActiveWindowChange (std::vector<Event>& events)
    {
        const auto active = activeWindow();

        if (active == lastActiveWindow && ! activeWindowAndFocusToReportAgain)
            return;

        if (active != lastActiveWindow && handlerOf (lastActiveWindow) != nullptr)
        {
            setState (lastActiveWindow, State::active, false, events);
            events.push_back ({ lastActiveWindow, Event::Family::window, "Deactivate", {}, 0, 0, known[lastActiveWindow].name });
        }

        if (active != noObject)
        {
            setState (active, State::active, true, events);
            events.push_back ({ active, Event::Family::window, "Activate", {}, 0, 0, known[active].name });
        }

        lastActiveWindow = active;
    }

    void ObjectTree::addFocusChange (std::vector<Event>& events)
    {
        const auto focused = focusedObject();

        // Told again once there is a focus to tell of.
        const auto again = activeWindowAndFocusToReportAgain && focused != noObject;

        if (again)
            activeWindowAndFocusToReportAgain = false;

        if (focused == lastFocused && ! again)
            return;

        if (focused != lastFocused)
            setState (lastFocused, State::focused, false, events);

        if (focused != noObject)
        {
            setState (focused, State::focused, true, events);
            events.push_back ({ focused, Event::Family::focus, "Focus", {}, 0, 0, 0 });
        }

        lastFocused = focused;
    }
} // namespace quillory::atspi
