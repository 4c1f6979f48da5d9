// The objects as clients know them, and the changes found by comparing each with what it was.

#include "ObjectTree.h"

#include <algorithm>
#include <utility>

namespace quillory::atspi
{
    namespace
    {
        // Hands out ids for accessibility handlers, keeps a snapshot of each object in known, and
        // turns the differences between snapshots and live handlers into a list of changes. idOf
        // registers a handler; forget cuts the link between id and handler but leaves the
        // snapshot, which is how takeChanges later finds that the object has gone. takeChanges
        // compares windows, objects, active window and focus in that order, and writes what it
        // found back, so the next call starts from there. The focus and the active window are
        // tracked apart from the snapshots, in lastFocused and lastActiveWindow.
        bool contains (const std::vector<ObjectId>& list, ObjectId id)
        {
            return std::find (list.begin(), list.end(), id) != list.end();
        }

        /** Any change of a value is news to a screen reader, however small. */
        bool changed (double before, double now)
        {
            // With NaN on either side both comparisons are false, so a value that stays NaN is not
            // told as a change on every call, as it would be with !=.
            return now < before || now > before;
        }

        /** Whether the change is the object's removal from its parent, or its being defunct. */
        bool tellsOfGoing (const TreeChange& change, ObjectId object)
        {
            if (const auto* removal = std::get_if<ChildChange> (&change))
                return removal->kind == ChildChange::Kind::removed && removal->child == object;

            const auto* state = std::get_if<StateChange> (&change);
            return state != nullptr && state->object == object && state->state == State::defunct;
        }
    } // namespace

    ObjectTree::ObjectTree()
    {
        // The application has no handler, so idOf cannot make its entry. The windows open now
        // become its known children, and takeChanges does not tell of them as created.
        known[applicationId] = Snapshot {};
        known[applicationId].children = currentChildrenOf (applicationId);
        lastActiveWindow = activeWindow();
        lastFocused = focusedObject();
    }

    ObjectId ObjectTree::idOf (juce::AccessibilityHandler& handler)
    {
        if (auto found = ids.find (&handler); found != ids.end())
            return found->second;

        // Ids count up and are not handed out again, so a new handler at the address of a
        // forgotten one gets an id of its own.
        const auto id = nextId++;
        ids[&handler] = id;
        handlers[id] = &handler;
        // The snapshot's children are still unset here, which means no client has been told of
        // them; an empty list would mean it was told there are none.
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
            // The parent is looked up in the remembered child lists, not through the handler,
            // which is being destroyed.
            if (found->second == lastFocused)
                rememberParentOfGoneFocus (found->second);

            // The entry in known stays, so that addObjectChanges can report the object defunct.
            // This erase comes first because erasing from ids makes found invalid.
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

        // A spin button's text is its value, whose changes are told as the value's alone: a
        // screen reader would speak each new value twice.
        if ((interfaces & textInterface) != 0 && (interfaces & valueInterface) == 0)
            snapshot.text = textOf (handler);

        // Without a value interface the value stays 0.0 in each snapshot, so such objects show no
        // change of value.
        if ((interfaces & valueInterface) != 0)
            snapshot.value = handler.getValueInterface()->getCurrentValue();

        return snapshot;
    }

    std::vector<juce::AccessibilityHandler*> ObjectTree::windowHandlers() const
    {
        std::vector<juce::AccessibilityHandler*> windows;
        auto& desktop = juce::Desktop::getInstance();

        // Hidden windows are left out, so hiding one is told as its being destroyed and showing it
        // again as its being created, under the same id while its handler lives.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* component = desktop.getComponent (i); component != nullptr && component->isVisible())
                if (auto* handler = component->getAccessibilityHandler(); handler != nullptr && ! handler->isIgnored())
                    windows.push_back (handler);

        return windows;
    }

    std::vector<ObjectId> ObjectTree::currentChildrenOf (ObjectId id)
    {
        std::vector<juce::AccessibilityHandler*> children;

        // The free function needs its full name, as the member childrenOf hides it. An id with no
        // live handler gives an empty list.
        if (id == applicationId)
            children = windowHandlers();
        else if (auto* handler = handlerOf (id))
            children = quillory::atspi::childrenOf (*handler);

        std::vector<ObjectId> childIds;

        // idOf registers children met for the first time, so this call can add entries to known.
        // Carets get no id here and do not count in the indexes.
        for (auto* child : children)
            if (! isCaret (*child))
                childIds.push_back (idOf (*child));

        return childIds;
    }

    std::vector<ObjectId> ObjectTree::childrenOf (ObjectId id)
    {
        auto children = currentChildrenOf (id);

        // A list already remembered is left alone, so that takeChanges still finds the difference.
        // If 5 and 6 are remembered and 7 has come since, the answer holds all three and the
        // addition of 7 is still told later.
        if (auto found = known.find (id); found != known.end())
            if (! found->second.children.has_value())
                found->second.children = children;

        return children;
    }

    void ObjectTree::rememberParentOfGoneFocus (ObjectId id)
    {
        goneFocus = id;
        // Stays noObject when no remembered child list holds the object. One gone focus is kept at
        // a time, and the next replaces it.
        goneFocusParent = noObject;

        for (const auto& [parent, snapshot] : known)
            if (snapshot.children.has_value() && contains (*snapshot.children, id))
                goneFocusParent = parent;
    }

    ObjectId ObjectTree::parentOf (ObjectId id)
    {
        auto* handler = handlerOf (id);

        // The application has no handler either, so its parent is noObject.
        if (handler == nullptr)
            return id == goneFocus ? goneFocusParent : noObject;

        if (auto* parent = handler->getParent())
            return idOf (*parent);

        return applicationId;
    }

    int ObjectTree::indexInParent (ObjectId id)
    {
        const auto parent = parentOf (id);

        // The answer is -1 here, and also below when the parent no longer lists the object, as for
        // a hidden window: its parent is still the application, but windowHandlers leaves it out.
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

    std::vector<TreeChange> ObjectTree::takeChanges()
    {
        std::vector<TreeChange> changes;
        // Must run before the ids are gathered, so that the names of closed windows can still be
        // read from known before addObjectChanges erases them.
        addWindowChanges (changes);

        // A screen reader that hears the object it is on go moves to its window and speaks
        // that first: when the focus leaves an object that has gone for another in the same
        // window, the object's going is told after the focus.
        const auto goneFocused = lastFocused != noObject && handlerOf (lastFocused) == nullptr && activeWindow() == lastActiveWindow
                                     ? lastFocused
                                     : noObject;

        std::vector<ObjectId> knownIds;

        // The ids are copied first because addObjectChanges erases the entries of gone objects and
        // can add entries for new children. Objects first met during the loop below are compared
        // from the next call on.
        for (const auto& entry : known)
            if (entry.first != applicationId)
                knownIds.push_back (entry.first);

        for (auto id : knownIds)
            addObjectChanges (id, changes);

        addActiveWindowChange (changes);
        addFocusChange (changes);

        // addFocusChange has replaced lastFocused by now, so this asks whether the focus landed on
        // another object. If it went nowhere, the order stays as it is.
        if (goneFocused != noObject && lastFocused != goneFocused && lastFocused != noObject)
            std::stable_partition (changes.begin(), changes.end(), [goneFocused] (const TreeChange& change)
                                   {
                                       // Changes that answer true stay in front, and both groups
                                       // keep their order: removed 7, defunct 7, name of 3, focus
                                       // on 9 becomes name of 3, focus on 9, removed 7, defunct 7.
                                       return ! tellsOfGoing (change, goneFocused);
                                   });

        return changes;
    }

    void ObjectTree::reportActiveWindowAndFocusAgain()
    {
        // The flag stays set until addFocusChange finds a focus to tell of, so a request made
        // while nothing has the focus is not lost.
        activeWindowAndFocusToReportAgain = true;
    }

    void ObjectTree::addWindowChanges (std::vector<TreeChange>& changes)
    {
        // The reference stays good while currentChildrenOf adds entries, since inserting into a
        // std::map does not move the others.
        auto& application = known[applicationId];
        const auto before = application.children.value_or (std::vector<ObjectId>());
        const auto now = currentChildrenOf (applicationId);

        for (auto window : before)
            if (! contains (now, window))
                changes.push_back (WindowChange { window, WindowChange::Kind::destroyed, known[window].name });

        for (auto window : now)
            if (! contains (before, window))
                changes.push_back (WindowChange { window, WindowChange::Kind::created, known[window].name });

        addChildrenChanges (applicationId, before, now, changes);
        application.children = now;
    }

    void ObjectTree::addObjectChanges (ObjectId id, std::vector<TreeChange>& changes)
    {
        auto& snapshot = known[id];
        auto* handler = handlerOf (id);

        if (handler == nullptr)
        {
            changes.push_back (StateChange { id, State::defunct, true });
            // With the entry gone, the object is told defunct once. The snapshot reference is dead
            // after this line, hence the return at once.
            known.erase (id);
            return;
        }

        const auto now = capture (*handler);
        addPropertyChanges (id, snapshot, now, changes);
        addStateChanges (id, snapshot.states, now.states, changes);

        const auto oldStates = snapshot.states;
        // Moved out before the new snapshot is assigned, since capture leaves children unset and
        // would wipe the remembered list.
        auto children = std::move (snapshot.children);

        snapshot = now;
        // Focused and active keep the values last told; setState changes them when
        // addActiveWindowChange and addFocusChange report them.
        snapshot.states = now.states
                              .without (State::focused)
                              .without (State::active);

        for (auto state : { State::focused, State::active })
            if (oldStates.has (state))
                snapshot.states = snapshot.states.with (state);

        if (children.has_value())
        {
            const auto current = currentChildrenOf (id);
            addChildrenChanges (id, *children, current, changes);
            children = current;
        }
        else
        {
            // Nothing was remembered to compare with, so the list becomes the starting point and
            // no change is told.
            children = currentChildrenOf (id);
        }

        known[id].children = std::move (children);
    }

    void ObjectTree::addPropertyChanges (ObjectId id, const Snapshot& before, const Snapshot& now, std::vector<TreeChange>& changes)
    {
        if (now.name != before.name)
            changes.push_back (PropertyChange { id, Property::name, before.name, now.name });

        if (now.description != before.description)
            changes.push_back (PropertyChange { id, Property::description, before.description, now.description });

        if (now.text != before.text)
            changes.push_back (TextChange { id, before.text, now.text });

        if (changed (before.value, now.value))
            changes.push_back (PropertyChange { id, Property::value, before.value, now.value });
    }

    void ObjectTree::addStateChanges (ObjectId id, StateSet before, StateSet now, std::vector<TreeChange>& changes)
    {
        // The focus and the active window are reported on their own, after everything else.
        const auto differing = before.differenceFrom (now)
                                   .without (State::focused)
                                   .without (State::active);

        // A differing state is in exactly one of the two sets, so now tells which way it went:
        // enabled and visible before, enabled and showing now, gives visible off and showing on.
        for (auto state : differing.states())
            changes.push_back (StateChange { id, state, now.has (state) });
    }

    void ObjectTree::addChildrenChanges (ObjectId parent, const std::vector<ObjectId>& before, const std::vector<ObjectId>& now, std::vector<TreeChange>& changes)
    {
        // Removals go from the back so that earlier indexes still hold as a client applies them,
        // and additions go from the front. From 3, 4, 5 to 5, 6: remove 4 at 1, remove 3 at 0, add
        // 6 at 1. A mere change of order is not told.
        for (size_t i = before.size(); i-- > 0;)
            if (! contains (now, before[i]))
                changes.push_back (ChildChange { parent, ChildChange::Kind::removed, (int) i, before[i] });

        for (size_t i = 0; i < now.size(); ++i)
            if (! contains (before, now[i]))
                changes.push_back (ChildChange { parent, ChildChange::Kind::added, (int) i, now[i] });
    }

    void ObjectTree::setState (ObjectId id, State state, bool isSet, std::vector<TreeChange>& changes)
    {
        auto found = known.find (id);

        // Objects that have gone get no state change here; addObjectChanges tells of them as
        // defunct.
        if (found == known.end() || handlerOf (id) == nullptr)
            return;

        // Told without a look at the state held, so that a repeated report reaches clients even
        // when nothing differs.
        changes.push_back (StateChange { id, state, isSet });
        found->second.states = isSet ? found->second.states.with (state) : found->second.states.without (state);
    }

    void ObjectTree::addActiveWindowChange (std::vector<TreeChange>& changes)
    {
        const auto active = activeWindow();

        if (active == lastActiveWindow && ! activeWindowAndFocusToReportAgain)
            return;

        // The old window is told first, and skipped if its handler has gone. On a repeated report
        // with the same window, just the activation below is told.
        if (active != lastActiveWindow && handlerOf (lastActiveWindow) != nullptr)
        {
            setState (lastActiveWindow, State::active, false, changes);
            changes.push_back (WindowChange { lastActiveWindow, WindowChange::Kind::deactivated, known[lastActiveWindow].name });
        }

        if (active != noObject)
        {
            setState (active, State::active, true, changes);
            changes.push_back (WindowChange { active, WindowChange::Kind::activated, known[active].name });
        }

        lastActiveWindow = active;
    }

    void ObjectTree::addFocusChange (std::vector<TreeChange>& changes)
    {
        const auto focused = focusedObject();

        // Told again once there is a focus to tell of.
        const auto again = activeWindowAndFocusToReportAgain && focused != noObject;

        // Cleared here and not in addActiveWindowChange, which runs first and would otherwise hide
        // the request from this method.
        if (again)
            activeWindowAndFocusToReportAgain = false;

        if (focused == lastFocused && ! again)
            return;

        if (focused != lastFocused)
            setState (lastFocused, State::focused, false, changes);

        if (focused != noObject)
        {
            setState (focused, State::focused, true, changes);
            changes.push_back (FocusChange { focused });
        }

        // Stored even when it is noObject, so a focus that leaves an object and comes back by a
        // later call is told as new.
        lastFocused = focused;
    }
} // namespace quillory::atspi
