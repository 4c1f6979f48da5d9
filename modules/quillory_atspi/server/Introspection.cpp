// Introspect: the XML sd-bus writes for an object, written once for each set of interfaces.

#include "Introspection.h"

#include "DbusNames.h"
#include "Interfaces.h"
#include "Replies.h"

#include <array>
#include <cstring>
#include <optional>

namespace quillory::atspi
{
    // An entry's position is its bit number everywhere below, so the order matters: Accessible and
    // Application must stay first to match accessibleBit and applicationBit, and introspectionOf
    // relies on it to list interfaces as sd-bus does.
    const ServedInterface servedInterfaces[6] = {
        { dbusName::accessible, accessibleTable },
        { dbusName::application, applicationTable },
        { dbusName::component, componentTable },
        { dbusName::action, actionTable },
        { dbusName::value, valueTable },
        { dbusName::text, textTable },
    };

    namespace
    {
        constexpr int accessibleBit = 1 << 0;
        constexpr int applicationBit = 1 << 1;

        // What sd-bus writes before an object's own interfaces.
        constexpr const char* standardInterfaces =
            "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
            "\"https://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
            "<node>\n"
            " <interface name=\"org.freedesktop.DBus.Peer\">\n"
            "  <method name=\"Ping\"/>\n"
            "  <method name=\"GetMachineId\">\n"
            "   <arg type=\"s\" name=\"machine_uuid\" direction=\"out\"/>\n"
            "  </method>\n"
            " </interface>\n"
            " <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
            "  <method name=\"Introspect\">\n"
            "   <arg name=\"xml_data\" type=\"s\" direction=\"out\"/>\n"
            "  </method>\n"
            " </interface>\n"
            " <interface name=\"org.freedesktop.DBus.Properties\">\n"
            "  <method name=\"Get\">\n"
            "   <arg name=\"interface_name\" direction=\"in\" type=\"s\"/>\n"
            "   <arg name=\"property_name\" direction=\"in\" type=\"s\"/>\n"
            "   <arg name=\"value\" direction=\"out\" type=\"v\"/>\n"
            "  </method>\n"
            "  <method name=\"GetAll\">\n"
            "   <arg name=\"interface_name\" direction=\"in\" type=\"s\"/>\n"
            "   <arg name=\"props\" direction=\"out\" type=\"a{sv}\"/>\n"
            "  </method>\n"
            "  <method name=\"Set\">\n"
            "   <arg name=\"interface_name\" direction=\"in\" type=\"s\"/>\n"
            "   <arg name=\"property_name\" direction=\"in\" type=\"s\"/>\n"
            "   <arg name=\"value\" direction=\"in\" type=\"v\"/>\n"
            "  </method>\n"
            "  <signal name=\"PropertiesChanged\">\n"
            "   <arg type=\"s\" name=\"interface_name\"/>\n"
            "   <arg type=\"a{sv}\" name=\"changed_properties\"/>\n"
            "   <arg type=\"as\" name=\"invalidated_properties\"/>\n"
            "  </signal>\n"
            " </interface>\n";

        /** The length of the complete type that begins the signature. */
        size_t lengthOfFirstType (const char* signature)
        {
            // An array's type is the "a" together with its whole element type: in "a(so)i" the
            // first type is "a(so)", of length 1 + 4 = 5.
            if (*signature == 'a')
                return 1 + lengthOfFirstType (signature + 1);

            if (*signature != '(' && *signature != '{')
                return 1;

            const auto close = *signature == '(' ? ')' : '}';
            size_t length = 1;

            // Members are measured by recursion, so an inner bracket does not end the outer
            // struct: "((so)i)" counts 1, then 4, then 1, and the closing bracket makes 7. The
            // test for the terminator stops the loop when a bracket is never closed.
            while (signature[length] != 0 && signature[length] != close)
                length += lengthOfFirstType (signature + length);

            return signature[length] == close ? length + 1 : length;
        }

        // Writes one arg element for each complete type, so "iiu" gives three and "(so)" only one.
        // A null or empty signature writes none.
        void appendArguments (std::string& xml, const char* signature, const char* direction)
        {
            while (signature != nullptr && *signature != 0)
            {
                const auto length = lengthOfFirstType (signature);
                xml += "   <arg type=\"" + std::string (signature, length) + "\" direction=\"" + direction + "\"/>\n";
                signature += length;
            }
        }

        // Nothing is escaped, so the name and value must hold no characters special to XML;
        // appendFlags passes only literals.
        void appendAnnotation (std::string& xml, const char* name, const char* value)
        {
            xml += std::string ("   <annotation name=\"") + name + "\" value=\"" + value + "\"/>\n";
        }

        /** sd-bus's annotations of a member's flags; none is privileged on a trusted connection. */
        void appendFlags (std::string& xml, const sd_bus_vtable& entry)
        {
            // The flags are a bit-field in sd_bus_vtable; copying them to a plain 64-bit integer
            // lets them be tested against the flag constants at full width.
            const auto flags = (std::uint64_t) entry.flags;

            if ((flags & SD_BUS_VTABLE_DEPRECATED) != 0)
                appendAnnotation (xml, "org.freedesktop.DBus.Deprecated", "true");

            if (entry.type == _SD_BUS_VTABLE_METHOD && (flags & SD_BUS_VTABLE_METHOD_NO_REPLY) != 0)
                appendAnnotation (xml, "org.freedesktop.DBus.Method.NoReply", "true");

            // The annotations below concern properties only, so methods and the table's start
            // entry are done here.
            if (entry.type != _SD_BUS_VTABLE_PROPERTY && entry.type != _SD_BUS_VTABLE_WRITABLE_PROPERTY)
                return;

            if ((flags & SD_BUS_VTABLE_PROPERTY_EXPLICIT) != 0)
                appendAnnotation (xml, "org.freedesktop.systemd1.Explicit", "true");

            constexpr const char* emits = "org.freedesktop.DBus.Property.EmitsChangedSignal";

            // At most one of these is written, and the order settles which when several flags are
            // set. The properties in applicationTable have no flags and so get "false". A property
            // that emits its changes gets no annotation, since "true" is what D-Bus assumes
            // without one.
            if ((flags & SD_BUS_VTABLE_PROPERTY_CONST) != 0)
                appendAnnotation (xml, emits, "const");
            else if ((flags & SD_BUS_VTABLE_PROPERTY_EMITS_INVALIDATION) != 0)
                appendAnnotation (xml, emits, "invalidates");
            else if ((flags & SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE) == 0)
                appendAnnotation (xml, emits, "false");
        }

        void appendMember (std::string& xml, const sd_bus_vtable& entry)
        {
            switch (entry.type)
            {
                // The start entry's flags belong to the interface as a whole, so they are
                // annotated directly inside the interface element, ahead of its members.
                case _SD_BUS_VTABLE_START:
                    appendFlags (xml, entry);
                    break;

                case _SD_BUS_VTABLE_METHOD:
                    xml += std::string ("  <method name=\"") + entry.x.method.member + "\">\n";
                    appendArguments (xml, entry.x.method.signature, "in");
                    appendArguments (xml, entry.x.method.result, "out");
                    appendFlags (xml, entry);
                    xml += "  </method>\n";
                    break;

                case _SD_BUS_VTABLE_PROPERTY:
                case _SD_BUS_VTABLE_WRITABLE_PROPERTY:
                    xml += std::string ("  <property name=\"") + entry.x.property.member + "\" type=\"" + entry.x.property.signature
                           + "\" access=\"" + (entry.type == _SD_BUS_VTABLE_WRITABLE_PROPERTY ? "readwrite" : "read") + "\">\n";
                    appendFlags (xml, entry);
                    xml += "  </property>\n";
                    break;

                // Entries of other types, such as signals, add nothing to the XML.
                default:
                    break;
            }
        }

        void appendInterface (std::string& xml, const ServedInterface& interface)
        {
            xml += std::string (" <interface name=\"") + interface.name + "\">\n";

            // A table carries no length, so its end entry is what stops the loop; a table without
            // one would be read past its end. Hidden members are left out, but the start entry is
            // passed on whatever its flags, as it is not a member.
            for (const auto* entry = interface.table; entry->type != _SD_BUS_VTABLE_END; ++entry)
                if (entry->type == _SD_BUS_VTABLE_START || (entry->flags & SD_BUS_VTABLE_HIDDEN) == 0)
                    appendMember (xml, *entry);

            xml += " </interface>\n";
        }

        /** The served interfaces the object a path names offers, or nothing for a path that names none. */
        std::optional<int> servedInterfaceBitsOf (ServedApplication& application, const char* path)
        {
            const auto target = targetOf (&application, path);

            // The application and objects that are gone are settled before target.handler is used,
            // so it is dereferenced only for an object that still exists.
            if (target.isApplication())
                return accessibleBit | applicationBit;

            if (target.isGone())
                return target.id != noObject ? std::optional<int> (accessibleBit) : std::nullopt; // defunct

            const auto offered = interfacesOf (*target.handler);
            int bits = accessibleBit;

            // interfaceFlagNamed gives 0 for Accessible and Application, so this loop never sets
            // their bits. An object offering Component and Text gets bits 0, 2 and 5: 1 + 4 + 32 =
            // 37.
            for (size_t i = 0; i < std::size (servedInterfaces); ++i)
                if ((offered & interfaceFlagNamed (servedInterfaces[i].name)) != 0)
                    bits |= 1 << i;

            return bits;
        }

        // There is one slot for each combination of the six bits, 64 in all, filled on first use
        // and kept until the process ends. The array never moves its elements, so the returned
        // reference stays valid. No lock is taken, so calls must come from one thread at a time.
        const std::string& cachedIntrospectionOf (int bits)
        {
            static std::array<std::optional<std::string>, 1 << std::size (servedInterfaces)> written;
            auto& xml = written[(size_t) bits];

            if (! xml.has_value())
                xml = introspectionOf (bits);

            return *xml;
        }

        // As a filter this sees every incoming message before sd-bus dispatches it. Returning 0
        // passes the message on, 1 marks it as answered, and a negative value reports an error.
        // The cheap checks come first so that other messages leave early.
        int answerIntrospect (sd_bus_message* call, void* userdata, sd_bus_error*)
        {
            if (sd_bus_message_is_method_call (call, "org.freedesktop.DBus.Introspectable", "Introspect") <= 0)
                return 0;

            // The 1 asks for the signature of the whole message. Introspect takes no arguments, so
            // anything but an empty signature is left for sd-bus to deal with.
            const auto* signature = sd_bus_message_get_signature (call, 1);

            if (signature == nullptr || *signature != 0)
                return 0;

            const auto bits = servedInterfaceBitsOf (*static_cast<ServedApplication*> (userdata), sd_bus_message_get_path (call));

            if (! bits.has_value())
                return 0;

            const auto& xml = cachedIntrospectionOf (*bits);

            // Copied in as it is: the XML is known to be valid UTF-8, which sd-bus would check
            // character by character.
            const auto r = replyWith (call, [&] (sd_bus_message* answer)
                                      {
                                          char* space = nullptr;
                                          // Reserves room for the text inside the message and
                                          // points space at it; sd-bus adds the terminator itself,
                                          // so exactly xml.size() bytes are copied. On failure
                                          // space stays null, which is why the copy depends on the
                                          // result.
                                          const auto made = sd_bus_message_append_string_space (answer, xml.size(), &space);

                                          if (made >= 0)
                                              std::memcpy (space, xml.data(), xml.size());

                                          return made;
                                      });

            // A successful reply may be reported as 0, which a filter would take as "not handled";
            // sd-bus would then answer the same call again. So any success becomes 1.
            return r < 0 ? r : 1;
        }
    } // namespace

    // The standard interfaces are always written, even when no bit is set. With bits 0 and 2 (the
    // value 5), Component comes before Accessible because the loop runs from the highest index
    // down.
    std::string introspectionOf (int servedInterfaceBits)
    {
        std::string xml (standardInterfaces);

        // sd-bus lists an object's interfaces the latest registered first.
        for (auto i = (int) std::size (servedInterfaces); --i >= 0;)
            if ((servedInterfaceBits & (1 << i)) != 0)
                appendInterface (xml, servedInterfaces[i]);

        return xml + "</node>\n";
    }

    // The filter keeps a plain pointer to the application, so the application must outlive the
    // returned slot. If the filter cannot be added, the result is an empty BusSlot.
    BusSlot answerIntrospectFromCache (sd_bus* bus, ServedApplication& application)
    {
        sd_bus_slot* slot = nullptr;

        if (sd_bus_add_filter (bus, &slot, answerIntrospect, &application) < 0)
            return nullptr;

        return BusSlot (slot);
    }
} // namespace quillory::atspi
