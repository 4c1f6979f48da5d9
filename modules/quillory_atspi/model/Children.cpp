// Children: which handlers a client is given as an object's children, and which are windows or carets.

#include "Mapping.h"

#include <algorithm>

namespace quillory::atspi
{
    namespace
    {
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

    bool isKeptFromInputByModal (const juce::Component& component)
    {
        return component.isCurrentlyBlockedByAnotherModalComponent() && ! isBlockedOnlyByInlineModal (component);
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
