#pragma once

#include "TreeChange.h"

#include <map>
#include <optional>
#include <vector>

namespace quillory::atspi
{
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

        /** The handler is being destroyed: its id leads nowhere from now on, except that the
            object the focus was on when it went keeps its parent (see parentOf).
        */
        void forget (const juce::AccessibilityHandler& handler);

        /** The children as clients see them: the application's windows, or a handler's
            children. What is answered is remembered as what the client knows.
        */
        std::vector<ObjectId> childrenOf (ObjectId id);

        /** The parent, or noObject; for the object the focus was on when it went, the parent
            it had, where a screen reader that was on it finds that the focus stayed.
        */
        ObjectId parentOf (ObjectId id);
        int indexInParent (ObjectId id);

        /** The object with the accessibility focus, and the window that is active. */
        ObjectId focusedObject();
        ObjectId activeWindow();

        /** The changes since the last call to objects clients know, in the order clients
            expect to hear of them: windows, then names, text, values, states and children,
            then the active window, then the focus; but an object that has gone with the focus
            on it is told to have gone after the focus that left it.
        */
        std::vector<TreeChange> takeChanges();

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

        void addWindowChanges (std::vector<TreeChange>& changes);
        void addObjectChanges (ObjectId id, std::vector<TreeChange>& changes);
        static void addPropertyChanges (ObjectId id, const Snapshot& before, const Snapshot& now, std::vector<TreeChange>& changes);
        static void addStateChanges (ObjectId id, StateSet before, StateSet now, std::vector<TreeChange>& changes);
        void addActiveWindowChange (std::vector<TreeChange>& changes);
        void addFocusChange (std::vector<TreeChange>& changes);
        void addChildrenChanges (ObjectId parent, const std::vector<ObjectId>& before, const std::vector<ObjectId>& now, std::vector<TreeChange>& changes);
        void setState (ObjectId id, State state, bool isSet, std::vector<TreeChange>& changes);
        void rememberParentOfGoneFocus (ObjectId id);

        std::map<ObjectId, juce::AccessibilityHandler*> handlers;
        std::map<const juce::AccessibilityHandler*, ObjectId> ids;
        std::map<ObjectId, Snapshot> known;
        ObjectId nextId = applicationId + 1;
        ObjectId lastFocused = noObject;
        ObjectId lastActiveWindow = noObject;
        ObjectId goneFocus = noObject, goneFocusParent = noObject;
        bool activeWindowAndFocusToReportAgain = false;
    };
} // namespace quillory::atspi
