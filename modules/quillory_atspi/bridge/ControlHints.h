#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What an application tells screen readers of its controls beyond what JUCE's handlers give,
    through component properties that the bridge reads wherever it serves.
*/
namespace quillory::atspi
{
    /** The component property in which an application gives a control's keys, as AT-SPI
        writes a key binding: "<Alt>b" for an access key, "<Alt>h;;F1" for an access key
        and a shortcut.
    */
    constexpr const char* keyBindingProperty = "accessibleKeyBinding";

    /** The component property that markLinkVisited sets on a link once it has been opened. */
    constexpr const char* visitedProperty = "accessibleVisited";

    /** The link has been opened: from now on it holds AT-SPI's visited state, as a browser's
        links do once used, and screen readers are told of the change.
    */
    void markLinkVisited (juce::Component& link);
} // namespace quillory::atspi
