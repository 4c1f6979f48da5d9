// org.a11y.atspi.Cache: the application keeps no cache of its objects for clients, so they ask
// for everything live.

#include "Interfaces.h"
#include "Replies.h"

namespace quillory::atspi
{
    namespace
    {
        int getItems (sd_bus_message* call, void*, sd_bus_error*)
        {
            return replyWith (call, [] (sd_bus_message* answer)
                              {
                                  const auto r = sd_bus_message_open_container (answer, 'a', "((so)(so)(so)iiassusau)");
                                  return r < 0 ? r : sd_bus_message_close_container (answer);
                              });
        }
    } // namespace

    const sd_bus_vtable cacheTable[] = {
        SD_BUS_VTABLE_START (0),
        SD_BUS_METHOD ("GetItems", "", "a((so)(so)(so)iiassusau)", getItems, 0),
        SD_BUS_VTABLE_END
    };
} // namespace quillory::atspi
