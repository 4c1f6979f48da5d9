// The sd-bus functions the screen-reader bridge uses, taken from libsystemd when first called.
//
// libsystemd brings six libraries of its own. Linked, they would be loaded into every run,
// also where there is no session bus and nothing will ever be read by a screen reader; so
// the program is not linked with it, and it is opened only once a bus is there to talk to.
// Without the library every function fails with ENOSYS (or gives nullptr), as with no bus.

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>

namespace
{
    // Opens the library on the first call and gives the same handle, or nullptr, on every later
    // one. Each wrapper below comes here through symbolOf the first time it is called, so the
    // first sd-bus call of a run pays for the loading, and a run that makes none never opens the
    // library. The handle is not closed anywhere, which keeps the function pointers held by the
    // wrappers valid.
    void* libsystemd()
    {
        // A static local is initialised once, even if two threads arrive together, and a failed
        // dlopen is kept as well: a library installed later is not noticed until the program is
        // started again. RTLD_NOW resolves the functions the library needs here, so one that
        // cannot be bound completely shows as nullptr now rather than as a failure in the middle
        // of a later call. RTLD_LOCAL keeps its names, and those of the libraries it brings, out
        // of the symbol lookups of libraries loaded afterwards.
        static void* const library = dlopen ("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
        return library;
    }

    // Finds one function of the library by its name. Function cannot be deduced from the argument,
    // so the wrappers state it as the decltype of the function that sd-bus.h declares. dlsym knows
    // nothing of types, so the name and the type must belong together; the macros see to that by
    // making both from the same macro argument.
    template <typename Function>
    Function* symbolOf (const char* name)
    {
        // The null check below is more than a shortcut: glibc's dlsym takes a null handle as a
        // search of the global scope, where it could find the wrapper of that very name.
        auto* library = libsystemd();
        // Searching through the library's own handle gives its function and not our wrapper, which
        // would otherwise call itself without end. A name the library does not have gives nullptr
        // too, so with a libsystemd that lacks one function only that wrapper fails, and the
        // others work.
        return library != nullptr ? reinterpret_cast<Function*> (dlsym (library, name)) : nullptr;
    }
} // namespace

// Each function calls the library's own, or fails as given.
#define QUILLORY_SD_BUS_FUNCTION(result, name, parameters, arguments, failure) \
    extern "C" result name parameters                                          \
    {                                                                          \
        static auto* const function = symbolOf<decltype (name)> (#name);       \
        return function != nullptr ? function arguments : failure;             \
    }

// The variadic ones call the library's va_list form.
#define QUILLORY_SD_BUS_VARIADIC_FUNCTION(name, parameters, arguments, last)    \
    extern "C" int name parameters                                              \
    {                                                                           \
        static auto* const function = symbolOf<decltype (name##v)> (#name "v"); \
                                                                                \
        if (function == nullptr)                                                \
            return -ENOSYS;                                                     \
                                                                                \
        va_list values;                                                         \
        va_start (values, last);                                                \
        const auto result = function arguments;                                 \
        va_end (values);                                                        \
        return result;                                                          \
    }

// Our vtables name the format they are written in, as sd-bus's own definition does.
extern "C" const unsigned sd_bus_object_vtable_format = 242;

// The parameters of each entry repeat the declaration in sd-bus.h, and the last argument is what a
// caller gets without the library: -ENOSYS where errors are negative numbers, nullptr where a
// pointer is returned, and 0 for the two is_method questions, which then answer no. A wrapper that
// fails writes to none of its out parameters, so *bus or *m keeps what the caller put there. In
// the variadic entries at the end, values is the va_list the macro declares, and the last argument
// names the parameter before the dots; sd_bus_message_append thus calls sd_bus_message_appendv.
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_open_user, (sd_bus * *bus), (bus), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_new, (sd_bus * *bus), (bus), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_set_address, (sd_bus * bus, const char* address), (bus, address), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_set_bus_client, (sd_bus * bus, int b), (bus, b), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_set_trusted, (sd_bus * bus, int b), (bus, b), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_start, (sd_bus * bus), (bus), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (sd_bus*, sd_bus_unref, (sd_bus * bus), (bus), nullptr)
QUILLORY_SD_BUS_FUNCTION (sd_bus*, sd_bus_close_unref, (sd_bus * bus), (bus), nullptr)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_get_fd, (sd_bus * bus), (bus), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_get_events, (sd_bus * bus), (bus), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_get_n_queued_write, (sd_bus * bus, uint64_t* ret), (bus, ret), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_process, (sd_bus * bus, sd_bus_message** r), (bus, r), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_get_unique_name, (sd_bus * bus, const char** unique), (bus, unique), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_send, (sd_bus * bus, sd_bus_message* m, uint64_t* cookie), (bus, m, cookie), -ENOSYS)

QUILLORY_SD_BUS_FUNCTION (int, sd_bus_add_fallback_vtable, (sd_bus * bus, sd_bus_slot** slot, const char* prefix, const char* interface, const sd_bus_vtable* vtable, sd_bus_object_find_t find, void* userdata), (bus, slot, prefix, interface, vtable, find, userdata), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_add_object_vtable, (sd_bus * bus, sd_bus_slot** slot, const char* path, const char* interface, const sd_bus_vtable* vtable, void* userdata), (bus, slot, path, interface, vtable, userdata), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_add_match_async, (sd_bus * bus, sd_bus_slot** slot, const char* match, sd_bus_message_handler_t callback, sd_bus_message_handler_t install_callback, void* userdata), (bus, slot, match, callback, install_callback, userdata), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_call_async, (sd_bus * bus, sd_bus_slot** slot, sd_bus_message* m, sd_bus_message_handler_t callback, void* userdata, uint64_t usec), (bus, slot, m, callback, userdata, usec), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_add_filter, (sd_bus * bus, sd_bus_slot** slot, sd_bus_message_handler_t callback, void* userdata), (bus, slot, callback, userdata), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (sd_bus_slot*, sd_bus_slot_unref, (sd_bus_slot * slot), (slot), nullptr)

QUILLORY_SD_BUS_FUNCTION (int, sd_bus_message_new_signal, (sd_bus * bus, sd_bus_message** m, const char* path, const char* interface, const char* member), (bus, m, path, interface, member), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_message_new_method_call, (sd_bus * bus, sd_bus_message** m, const char* destination, const char* path, const char* interface, const char* member), (bus, m, destination, path, interface, member), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_message_new_method_return, (sd_bus_message * call, sd_bus_message** m), (call, m), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (sd_bus_message*, sd_bus_message_unref, (sd_bus_message * m), (m), nullptr)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_message_set_auto_start, (sd_bus_message * m, int b), (m, b), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_message_is_method_error, (sd_bus_message * m, const char* name), (m, name), 0)
QUILLORY_SD_BUS_FUNCTION (const char*, sd_bus_message_get_path, (sd_bus_message * m), (m), nullptr)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_message_is_method_call, (sd_bus_message * m, const char* interface, const char* member), (m, interface, member), 0)
QUILLORY_SD_BUS_FUNCTION (const char*, sd_bus_message_get_signature, (sd_bus_message * m, int complete), (m, complete), nullptr)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_message_append_string_space, (sd_bus_message * m, size_t size, char** s), (m, size, s), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (const char*, sd_bus_message_get_member, (sd_bus_message * m), (m), nullptr)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_message_open_container, (sd_bus_message * m, char type, const char* contents), (m, type, contents), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_message_close_container, (sd_bus_message * m), (m), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_message_enter_container, (sd_bus_message * m, char type, const char* contents), (m, type, contents), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_message_exit_container, (sd_bus_message * m), (m), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_message_skip, (sd_bus_message * m, const char* types), (m, types), -ENOSYS)
QUILLORY_SD_BUS_FUNCTION (int, sd_bus_error_set, (sd_bus_error * e, const char* name, const char* message), (e, name, message), -ENOSYS)

QUILLORY_SD_BUS_VARIADIC_FUNCTION (sd_bus_message_append, (sd_bus_message * m, const char* types, ...), (m, types, values), types)
QUILLORY_SD_BUS_VARIADIC_FUNCTION (sd_bus_message_read, (sd_bus_message * m, const char* types, ...), (m, types, values), types)
QUILLORY_SD_BUS_VARIADIC_FUNCTION (sd_bus_reply_method_return, (sd_bus_message * call, const char* types, ...), (call, types, values), types)
QUILLORY_SD_BUS_VARIADIC_FUNCTION (sd_bus_call_method_async, (sd_bus * bus, sd_bus_slot** slot, const char* destination, const char* path, const char* interface, const char* member, sd_bus_message_handler_t callback, void* userdata, const char* types, ...), (bus, slot, destination, path, interface, member, callback, userdata, types, values), types)
