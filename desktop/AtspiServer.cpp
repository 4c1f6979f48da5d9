/*
 * Shows the program's JUCE accessibility handlers to assistive technology as AT-SPI objects on
 * D-Bus. AtspiServer::start opens the bus, registers the method tables and begins a handshake with
 * the AT-SPI registry, whose last answer sets registered. An incoming call names its object by
 * path; the id in the path is looked up in the tree and the answer is read from the live handler.
 * In the other direction, JUCE's accessibility events schedule an update, which takes the tree's
 * changes and emits them as signals. Until registered is set, signals are dropped.
 */
#include "AtspiServer.h"

#include "AtspiText.h"

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstring>

namespace
{
    // The root and the numbered objects lie below this prefix, so one fallback table per interface
    // can serve them.
    const char* const accessiblePrefix = "/org/a11y/atspi/accessible";
    const char* const rootPath = "/org/a11y/atspi/accessible/root";
    const char* const nullPath = "/org/a11y/atspi/null";

    // AT-SPI's coordinate types
    constexpr std::uint32_t screenCoordinates = 0;
    // The third type, relative to the parent, has no constant here: extentsOf takes every other
    // value as that one.
    constexpr std::uint32_t windowCoordinates = 1;

    // AT-SPI's component layers
    constexpr std::uint32_t widgetLayer = 3;
    constexpr std::uint32_t windowLayer = 7;

    // JUCE works in logical pixels, while clients are given physical ones. On a display at the
    // origin with a scale of 2, a component at (100, 50) is reported at (200, 100).
    juce::Rectangle<int> physicalScreenBounds (const juce::Component& component)
    {
        return juce::Desktop::getInstance().getDisplays().logicalToPhysical (component.getScreenBounds());
    }

    // The way back, for points that clients send and that JUCE is to look up.
    juce::Point<int> physicalToLogical (juce::Point<int> point)
    {
        return juce::Desktop::getInstance().getDisplays().physicalToLogical (point);
    }

    const char* interfaceOfFamily (atspi::Event::Family family)
    {
        switch (family)
        {
            case atspi::Event::Family::window:
                return "org.a11y.atspi.Event.Window";
            case atspi::Event::Family::focus:
                return "org.a11y.atspi.Event.Focus";
            case atspi::Event::Family::object:
                break;
        }

        // The object family leaves the switch to arrive here, so the function returns a name on
        // every path.
        return "org.a11y.atspi.Event.Object";
    }

    juce::String applicationName()
    {
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            return app->getApplicationName();

        return "JUCE Application";
    }
} // namespace

/** The D-Bus side: sd-bus calls these with the server as its user data. */
struct AtspiMethods
{
    // The object a call is about. The handler is also nullptr when the object is gone, so code
    // that serves the application must look at the id to tell the two cases apart.
    struct Target
    {
        AtspiServer& server;
        atspi::ObjectId id;
        juce::AccessibilityHandler* handler; // nullptr for the application
    };

    static AtspiServer& serverOf (void* userdata) { return *static_cast<AtspiServer*> (userdata); }

    static Target targetOf (void* userdata, const char* path)
    {
        // The lookup is repeated for each call and nothing is kept afterwards, since a component
        // may be destroyed between two calls.
        auto& server = serverOf (userdata);
        const auto id = AtspiServer::idOfPath (path);
        return { server, id, id == atspi::applicationId ? nullptr : server.tree.handlerOf (id) };
    }

    // sd-bus hands property callbacks the path as an argument; method callbacks have to take it
    // from the message.
    static Target targetOf (sd_bus_message* m, void* userdata) { return targetOf (userdata, sd_bus_message_get_path (m)); }

    static int unknownObject (sd_bus_error* error)
    {
        // sd_bus_error_set returns a negative number, and a callback that returns it makes sd-bus
        // answer with this error.
        return sd_bus_error_set (error, SD_BUS_ERROR_UNKNOWN_OBJECT, "The object is gone.");
    }

    //==============================================================================
    /** Which of the registered interfaces an object has: sd-bus asks before every call. */
    static int findObject (sd_bus*, const char* path, const char* interface, void* userdata, void** found, sd_bus_error*)
    {
        // One fallback table covers many paths, so this decides object by object. Without it a
        // client could call, say, the Value interface on an object that has no value.
        const auto target = targetOf (userdata, path);
        const std::string name (interface);

        bool has = false;

        if (target.id == atspi::applicationId)
            has = name == "org.a11y.atspi.Accessible" || name == "org.a11y.atspi.Application";
        else if (target.handler != nullptr)
            for (const auto* offered : atspi::interfaceNames (atspi::interfacesOf (*target.handler), false))
                has = has || name == offered;

        // Zero tells sd-bus that there is no such interface at this path; the client gets an error
        // and none of the callbacks runs.
        if (! has)
            return 0;

        *found = userdata;
        // What is stored in found becomes the callbacks' user data. It is the server and not the
        // object, which is why each callback resolves the path again.
        return 1;
    }

    static int appendReference (sd_bus_message* m, const AtspiServer& server, atspi::ObjectId id)
    {
        // A reference is a pair of bus name and object path. An absent object is sent as AT-SPI's
        // null path, because D-Bus has no null value.
        const auto path = id == atspi::noObject ? std::string (nullPath) : AtspiServer::pathOf (id);
        return sd_bus_message_append (m, "(so)", server.uniqueName.c_str(), path.c_str());
    }

    static int appendParent (sd_bus_message* m, const Target& target)
    {
        if (target.id == atspi::applicationId)
        {
            // The application's parent belongs to the registry and is known only from the answer
            // to Embed. Until then an empty name and the null path stand for it.
            if (target.server.registryName.empty())
                return sd_bus_message_append (m, "(so)", "", nullPath);

            return sd_bus_message_append (m, "(so)", target.server.registryName.c_str(), target.server.registryPath.c_str());
        }

        return appendReference (m, target.server, target.server.tree.parentOf (target.id));
    }

    static int appendReferences (sd_bus_message* m, const AtspiServer& server, const std::vector<atspi::ObjectId>& ids)
    {
        // r keeps the first error: the remaining appends are skipped, and the array is closed only
        // if each of them succeeded.
        int r = sd_bus_message_open_container (m, 'a', "(so)");

        for (auto id : ids)
            if (r >= 0)
                r = appendReference (m, server, id);

        return r < 0 ? r : sd_bus_message_close_container (m);
    }

    template <typename... Values>
    static int reply (sd_bus_message* m, const char* types, Values... values)
    {
        // The values go through C varargs, where the compiler cannot check them against the
        // signature. Each must have the type its letter asks for, such as a 32-bit integer for "u"
        // and a double for "d"; an array's values come after its length.
        return sd_bus_reply_method_return (m, types, values...);
    }

    template <typename AppendFn>
    static int replyWith (sd_bus_message* m, AppendFn append)
    {
        // For answers whose length is known only at run time. The append function fills the
        // message and returns a negative number on failure; then nothing is sent here, and the
        // number goes back to sd-bus, which answers with an error.
        sd_bus_message* answer = nullptr;
        int r = sd_bus_message_new_method_return (m, &answer);

        if (r >= 0)
            r = append (answer);

        // With no bus given, sd-bus sends the message on the connection it was made for.
        if (r >= 0)
            r = sd_bus_send (nullptr, answer, nullptr);

        // This gives up the function's own reference; a sent message is kept by the bus for as
        // long as it needs it. If creating the answer failed, the pointer is still nullptr, which
        // sd-bus accepts here.
        sd_bus_message_unref (answer);
        return r;
    }

    //==============================================================================
    // org.a11y.atspi.Accessible
    static int accessibleProperty (sd_bus*, const char* path, const char*, const char* property, sd_bus_message* reply, void* userdata, sd_bus_error* error)
    {
        // One callback serves the whole interface and tells the properties apart by name. The last
        // return has no test and answers for AccessibleId, so a new property needs its own branch
        // above it.
        const auto target = targetOf (userdata, path);
        const std::string name (property);
        auto* handler = target.handler;

        // Past this check a null handler can only mean the application, and the branches below
        // rely on that.
        if (target.id != atspi::applicationId && handler == nullptr)
            return unknownObject (error);

        // The temporary string lives until the call is over, and sd-bus copies its bytes into the
        // message, so the raw pointer does not outlast its text.
        if (name == "Name")
            return sd_bus_message_append (reply, "s", (handler != nullptr ? atspi::nameOf (*handler) : applicationName()).toRawUTF8());

        if (name == "Description")
            return sd_bus_message_append (reply, "s", handler != nullptr ? handler->getDescription().toRawUTF8() : "");

        if (name == "HelpText")
            return sd_bus_message_append (reply, "s", handler != nullptr ? handler->getHelp().toRawUTF8() : "");

        if (name == "Parent")
            return appendParent (reply, target);

        // This counts the same list that GetChildAtIndex uses, so the indexes from 0 to the count
        // less one are the ones accepted there.
        if (name == "ChildCount")
            return sd_bus_message_append (reply, "i", (int) target.server.tree.childrenOf (target.id).size());

        if (name == "Locale")
            return sd_bus_message_append (reply, "s", "en");

        // An id for tests: the component's own name ("btnBrowse").
        return sd_bus_message_append (reply, "s", handler != nullptr ? handler->getComponent().getName().toRawUTF8() : "");
    }

    static int accessibleMethod (sd_bus_message* m, void* userdata, sd_bus_error* error)
    {
        const auto target = targetOf (m, userdata);
        auto& tree = target.server.tree;
        const std::string method (sd_bus_message_get_member (m));
        auto* handler = target.handler;

        // As for the properties, a null handler stands for the application from here on.
        if (target.id != atspi::applicationId && handler == nullptr)
            return unknownObject (error);

        if (method == "GetChildAtIndex")
        {
            int index = 0;
            int r = sd_bus_message_read (m, "i", &index);

            if (r < 0)
                return r;

            // The list is taken once, so the index is checked against the very list the reference
            // is then read from.
            const auto children = tree.childrenOf (target.id);

            // The index arrives signed. A negative one must be turned away before the cast to
            // size_t would make it huge.
            if (index < 0 || index >= (int) children.size())
                return sd_bus_error_set (error, SD_BUS_ERROR_INVALID_ARGS, "No child has that index.");

            return replyWith (m, [&] (sd_bus_message* answer)
                              { return appendReference (answer, target.server, children[(size_t) index]); });
        }

        if (method == "GetChildren")
            return replyWith (m, [&] (sd_bus_message* answer)
                              { return appendReferences (answer, target.server, tree.childrenOf (target.id)); });

        // The application's parent is outside the program's own tree, so it has no index to give.
        if (method == "GetIndexInParent")
            return reply (m, "i", target.id == atspi::applicationId ? -1 : tree.indexInParent (target.id));

        if (method == "GetRelationSet")
            return replyWith (m, [] (sd_bus_message* answer)
                              {
                                  // No relations are offered, but the empty array must still be
                                  // opened and closed: the answer has to carry the signature that
                                  // the table promises.
                                  const auto r = sd_bus_message_open_container (answer, 'a', "(ua(so))");
                                  return r < 0 ? r : sd_bus_message_close_container (answer); });

        const auto role = handler != nullptr ? atspi::roleOf (*handler) : atspi::Role::application;

        if (method == "GetRole")
            return reply (m, "u", (std::uint32_t) role);

        if (method == "GetRoleName" || method == "GetLocalizedRoleName")
            return reply (m, "s", atspi::roleName (role));

        if (method == "GetState")
        {
            // AT-SPI sends the states as two 32-bit words, the low one first: state 33 would be
            // bit 1 of the second word. The 2 in the reply is the array's length. The application
            // answers with an empty set.
            const auto states = handler != nullptr ? atspi::statesOf (*handler) : atspi::StateSet();
            return reply (m, "au", 2, states.lowWord(), states.highWord());
        }

        // The 1 is the number of entries in the dictionary; its key and value follow.
        if (method == "GetAttributes")
            return reply (m, "a{ss}", 1, "toolkit", "JUCE");

        if (method == "GetApplication")
            return replyWith (m, [&] (sd_bus_message* answer)
                              { return appendReference (answer, target.server, atspi::applicationId); });

        // GetInterfaces
        const auto names = atspi::interfaceNames (handler != nullptr ? atspi::interfacesOf (*handler) : 0, handler == nullptr);

        // For a component the names come from interfacesOf, as they do in findObject, so the
        // interfaces listed here and those accepted on a call agree.
        return replyWith (m, [&] (sd_bus_message* answer)
                          {
                              int r = sd_bus_message_open_container (answer, 'a', "s");

                              for (const auto* name : names)
                                  if (r >= 0)
                                      r = sd_bus_message_append (answer, "s", name);

                              return r < 0 ? r : sd_bus_message_close_container (answer); });
    }

    //==============================================================================
    // org.a11y.atspi.Application
    static int applicationProperty (sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* userdata, sd_bus_error*)
    {
        // Id is the property left for the last return, which gives back what setApplicationId
        // stored.
        const std::string name (property);

        if (name == "ToolkitName")
            return sd_bus_message_append (reply, "s", "JUCE");

        // The macros expand to numbers, and the adjacent literals join into one string: 1, 2 and 3
        // would give "1.2.3".
        if (name == "Version")
            return sd_bus_message_append (reply, "s", JUCE_STRINGIFY (JUCE_MAJOR_VERSION) "." JUCE_STRINGIFY (JUCE_MINOR_VERSION) "." JUCE_STRINGIFY (JUCE_BUILDNUMBER));

        if (name == "AtspiVersion")
            return sd_bus_message_append (reply, "s", "2.1");

        return sd_bus_message_append (reply, "i", serverOf (userdata).applicationId);
    }

    static int setApplicationId (sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* userdata, sd_bus_error*)
    {
        // AT-SPI's registry uses this to number its applications. The value is read straight into
        // the server; a negative result, for a message that cannot be read, goes back to sd-bus as
        // the error.
        return sd_bus_message_read (value, "i", &serverOf (userdata).applicationId);
    }

    static int applicationMethod (sd_bus_message* m, void*, sd_bus_error*)
    {
        // GetLocale, or GetApplicationBusAddress: there is no bus of the program's own.
        const std::string method (sd_bus_message_get_member (m));
        // GetLocale's argument is left unread, so the answer is the same for every locale
        // category.
        return reply (m, "s", method == "GetLocale" ? "en" : "");
    }

    //==============================================================================
    // org.a11y.atspi.Component
    static juce::Rectangle<int> extentsOf (const Target& target, std::uint32_t coordinateType)
    {
        // The handler must not be null; the callers check this first. The result is in physical
        // pixels for all coordinate types.
        auto& component = target.handler->getComponent();
        const auto bounds = physicalScreenBounds (component);

        if (coordinateType == screenCoordinates)
            return bounds;

        // The origin is the top-level window, and it stays so for a parent-relative request when
        // the handler has no parent.
        const juce::Component* origin = component.getTopLevelComponent();

        if (coordinateType != windowCoordinates)
            if (auto* parent = target.handler->getParent())
                origin = &parent->getComponent();

        // Only the position moves; the size stays. With a window at (100, 50), a component at
        // (130, 90) on the screen is at (30, 40) in window coordinates.
        return bounds - physicalScreenBounds (*origin).getPosition();
    }

    static int componentMethod (sd_bus_message* m, void* userdata, sd_bus_error* error)
    {
        const auto target = targetOf (m, userdata);
        const std::string method (sd_bus_message_get_member (m));

        // The application has no handler either, so it too would end here, but findObject does not
        // offer it this interface.
        if (target.handler == nullptr)
            return unknownObject (error);

        if (method == "GetExtents" || method == "GetPosition")
        {
            std::uint32_t coordinateType = 0;
            const auto r = sd_bus_message_read (m, "u", &coordinateType);

            if (r < 0)
                return r;

            const auto e = extentsOf (target, coordinateType);

            // GetPosition answers with two separate integers and GetExtents with one struct of
            // four, as their signatures in the table say.
            if (method == "GetPosition")
                return reply (m, "ii", e.getX(), e.getY());

            return reply (m, "(iiii)", e.getX(), e.getY(), e.getWidth(), e.getHeight());
        }

        if (method == "GetSize")
        {
            const auto e = extentsOf (target, screenCoordinates);
            return reply (m, "ii", e.getWidth(), e.getHeight());
        }

        if (method == "Contains" || method == "GetAccessibleAtPoint")
        {
            int x = 0, y = 0;
            std::uint32_t coordinateType = 0;
            const auto r = sd_bus_message_read (m, "iiu", &x, &y, &coordinateType);

            if (r < 0)
                return r;

            // The difference between the two positions is the origin's position negated, whichever
            // type was asked for. With a window at (100, 50) and a component at (130, 90), it is
            // (30, 40) - (130, 90) = (-100, -50), so the client's point (35, 45) becomes (135, 95)
            // on the screen.
            const auto relativeTo = extentsOf (target, coordinateType).getPosition() - extentsOf (target, screenCoordinates).getPosition();
            const auto onScreen = juce::Point<int> (x, y) - relativeTo;

            if (method == "Contains")
                return reply (m, "b", extentsOf (target, screenCoordinates).contains (onScreen) ? 1 : 0);

            // getChildAt expects a logical screen point. If it finds nothing, the client is sent
            // the null reference and not an error.
            auto* found = target.handler->getChildAt (physicalToLogical (onScreen));
            const auto id = found != nullptr ? target.server.tree.idOf (*found) : atspi::noObject;

            return replyWith (m, [&] (sd_bus_message* answer)
                              { return appendReference (answer, target.server, id); });
        }

        if (method == "GetLayer")
            return reply (m, "u", atspi::isWindow (*target.handler) ? windowLayer : widgetLayer);

        // AT-SPI's answer for a component that is not in an MDI layer.
        if (method == "GetMDIZOrder")
            return reply (m, "n", (std::int16_t) -1);

        if (method == "GrabFocus")
        {
            // Taking the focus may fail, so the answer is read back from the handler. The false
            // asks about this component itself, not about one inside it.
            target.handler->grabFocus();
            return reply (m, "b", target.handler->hasFocus (false) ? 1 : 0);
        }

        if (method == "GetAlpha")
            return reply (m, "d", (double) target.handler->getComponent().getAlpha());

        // SetExtents, SetPosition, SetSize, ScrollTo, ScrollToPoint: the layout is the program's.
        return reply (m, "b", 0);
    }

    //==============================================================================
    // org.a11y.atspi.Action
    static int actionProperty (sd_bus*, const char* path, const char*, const char*, sd_bus_message* reply, void* userdata, sd_bus_error* error)
    {
        const auto target = targetOf (userdata, path);

        if (target.handler == nullptr)
            return unknownObject (error);

        // The count comes from the same actionsOf list that actionMethod checks its index against.
        return sd_bus_message_append (reply, "i", (int) atspi::actionsOf (*target.handler).size());
    }

    static int actionMethod (sd_bus_message* m, void* userdata, sd_bus_error* error)
    {
        const auto target = targetOf (m, userdata);
        const std::string method (sd_bus_message_get_member (m));

        if (target.handler == nullptr)
            return unknownObject (error);

        const auto actions = atspi::actionsOf (*target.handler);

        if (method == "GetActions")
            return replyWith (m, [&] (sd_bus_message* answer)
                              {
                                  int r = sd_bus_message_open_container (answer, 'a', "(sss)");

                                  for (const auto& action : actions)
                                      if (r >= 0)
                                          r = sd_bus_message_append (answer, "(sss)", action.name, "", "");

                                  return r < 0 ? r : sd_bus_message_close_container (answer); });

        // The methods below each take one index, so it is read and checked once for all of them.
        // GetActions takes no argument and therefore has to be answered above.
        int index = 0;
        const auto r = sd_bus_message_read (m, "i", &index);

        if (r < 0)
            return r;

        if (index < 0 || index >= (int) actions.size())
            return sd_bus_error_set (error, SD_BUS_ERROR_INVALID_ARGS, "No action has that index.");

        const auto& action = actions[(size_t) index];

        if (method == "GetName" || method == "GetLocalizedName")
            return reply (m, "s", action.name);

        if (method == "GetDescription" || method == "GetKeyBinding")
            return reply (m, "s", "");

        // DoAction: the client has its answer before the action runs.
        juce::Component::SafePointer<juce::Component> component (&target.handler->getComponent());
        // The type is copied because the list that action refers to is gone when the lambda runs.
        const auto type = action.type;

        // By the time the message is delivered the component may have been deleted or may have
        // another handler. The safe pointer shows the first, and the second is met by fetching the
        // handler again instead of capturing it.
        juce::MessageManager::callAsync ([component, type]
                                         {
                                             if (component != nullptr)
                                                 if (auto* handler = component->getAccessibilityHandler())
                                                     handler->getActions().invoke (type); });

        // This says that the action was queued, not that it has run or had an effect.
        return reply (m, "b", 1);
    }

    //==============================================================================
    // org.a11y.atspi.Value
    static int valueProperty (sd_bus*, const char* path, const char*, const char* property, sd_bus_message* reply, void* userdata, sd_bus_error* error)
    {
        const auto target = targetOf (userdata, path);

        // A handler without a value interface gets the same error as an object that is gone, and
        // the pointer can be used below without another check.
        if (target.handler == nullptr || target.handler->getValueInterface() == nullptr)
            return unknownObject (error);

        const auto& value = *target.handler->getValueInterface();
        const auto range = value.getRange();
        const std::string name (property);

        if (name == "Text")
            return sd_bus_message_append (reply, "s", value.getCurrentValueAsString().toRawUTF8());

        // CurrentValue has no test of its own and falls to the last choice.
        const auto number = name == "MinimumValue"       ? range.getMinimumValue()
                            : name == "MaximumValue"     ? range.getMaximumValue()
                            : name == "MinimumIncrement" ? range.getInterval()
                                                         : value.getCurrentValue();

        return sd_bus_message_append (reply, "d", number);
    }

    static int setCurrentValue (sd_bus*, const char* path, const char*, const char*, sd_bus_message* message, void* userdata, sd_bus_error* error)
    {
        const auto target = targetOf (userdata, path);

        if (target.handler == nullptr || target.handler->getValueInterface() == nullptr)
            return unknownObject (error);

        double newValue = 0.0;
        // The message is positioned at the new value, already out of its D-Bus variant. If the
        // read fails, the control is left as it was.
        const auto r = sd_bus_message_read (message, "d", &newValue);

        if (r < 0)
            return r;

        auto& value = *target.handler->getValueInterface();

        // The table marks CurrentValue as writable for every object, so a control that is
        // read-only has to refuse here.
        if (value.isReadOnly())
            return sd_bus_error_set (error, SD_BUS_ERROR_PROPERTY_READ_ONLY, "The value cannot be changed.");

        // The control clamps and snaps it, as it does a typed value.
        value.setValue (newValue);
        // A result that is not negative tells sd-bus that the value was set, and sd-bus sends the
        // empty answer itself.
        return 1;
    }

    //==============================================================================
    // org.a11y.atspi.Text
    static int textProperty (sd_bus*, const char* path, const char*, const char* property, sd_bus_message* reply, void* userdata, sd_bus_error* error)
    {
        const auto target = targetOf (userdata, path);

        if (target.handler == nullptr)
            return unknownObject (error);

        // The count is taken from textOf, as in textMethod, so a client's offsets and this length
        // refer to the same text. It is available without a text interface too.
        if (std::strcmp (property, "CharacterCount") == 0)
            return sd_bus_message_append (reply, "i", atspi::textOf (*target.handler).length());

        auto* text = target.handler->getTextInterface();
        // CaretOffset is the property that is left. Text without a text interface has no caret,
        // and 0 is given for it.
        return sd_bus_message_append (reply, "i", text != nullptr ? text->getTextInsertionOffset() : 0);
    }

    static int replySpan (sd_bus_message* m, const juce::String& text, atspi::TextSpan span)
    {
        // The end is exclusive, both for substring and for the client. In "one two" the span from
        // 4 to 7 is answered as "two", 4, 7.
        return reply (m, "sii", text.substring (span.start, span.end).toRawUTF8(), span.start, span.end);
    }

    static juce::Rectangle<int> textExtents (const Target& target, juce::Range<int> range, std::uint32_t coordinateType)
    {
        // The whole component's extents serve two ends: their position gives the shift for the
        // requested coordinate type, and they are the answer when the text has no bounds of its
        // own.
        auto whole = extentsOf (target, coordinateType);

        if (auto* text = target.handler->getTextInterface())
        {
            const auto bounds = text->getTextBounds (range).getBounds();

            // JUCE gives the text's bounds on the screen in logical pixels. They are made physical
            // and then moved by the difference between the component's requested and screen
            // positions: nothing for screen coordinates, (-100, -50) for a window at (100, 50).
            if (! bounds.isEmpty())
                return juce::Desktop::getInstance().getDisplays().logicalToPhysical (bounds)
                       + whole.getPosition() - physicalScreenBounds (target.handler->getComponent()).getPosition();
        }

        return whole;
    }

    static int textMethod (sd_bus_message* m, void* userdata, sd_bus_error* error)
    {
        const auto target = targetOf (m, userdata);
        const std::string method (sd_bus_message_get_member (m));

        if (target.handler == nullptr)
            return unknownObject (error);

        // Two sources are used: content is there for every handler, while editable may be nullptr
        // and is needed only for points, the caret and the selection.
        const auto content = atspi::textOf (*target.handler);
        auto* editable = target.handler->getTextInterface();

        if (method == "GetText")
        {
            int start = 0, end = 0;
            const auto r = sd_bus_message_read (m, "ii", &start, &end);

            if (r < 0)
                return r;

            // AT-SPI clients may send -1 as the end, for the rest of the text, so the offsets go
            // through clampedSpan before substring sees them.
            const auto span = atspi::clampedSpan (content, start, end);
            return reply (m, "s", content.substring (span.start, span.end).toRawUTF8());
        }

        if (method == "GetTextBeforeOffset" || method == "GetTextAtOffset" || method == "GetTextAfterOffset" || method == "GetStringAtOffset")
        {
            int offset = 0;
            std::uint32_t kind = 0;
            const auto r = sd_bus_message_read (m, "iu", &offset, &kind);

            if (r < 0)
                return r;

            // The second argument is a granularity for GetStringAtOffset but a boundary type for
            // the three older methods. The two enumerations number their units differently, so
            // each has its own conversion.
            const auto unit = method == "GetStringAtOffset" ? atspi::unitOfGranularity (kind) : atspi::unitOfBoundary (kind);
            // GetTextAtOffset and GetStringAtOffset both end up with at.
            const auto where = method == "GetTextBeforeOffset"  ? atspi::SpanPosition::before
                               : method == "GetTextAfterOffset" ? atspi::SpanPosition::after
                                                                : atspi::SpanPosition::at;

            return replySpan (m, content, atspi::spanNear (content, offset, unit, where));
        }

        if (method == "GetCharacterAtOffset")
        {
            int offset = 0;
            const auto r = sd_bus_message_read (m, "i", &offset);
            // The offset just behind the last character, where a caret may stand, also gives 0, as
            // do offsets outside the text.
            return r < 0 ? r : reply (m, "i", offset >= 0 && offset < content.length() ? (int) content[offset] : 0);
        }

        if (method == "GetDefaultAttributes" || method == "GetDefaultAttributeSet")
            return reply (m, "a{ss}", 0);

        // The first 0 is the size of the empty dictionary. The other two numbers are the run's
        // start and end: the text counts as one run without attributes, whatever offset was asked
        // for.
        if (method == "GetAttributes" || method == "GetAttributeRun")
            return reply (m, "a{ss}ii", 0, 0, content.length());

        if (method == "GetCharacterExtents" || method == "GetRangeExtents")
        {
            int start = 0, end = 0;
            std::uint32_t coordinateType = 0;
            int r = 0;

            if (method == "GetCharacterExtents")
            {
                r = sd_bus_message_read (m, "iu", &start, &coordinateType);
                // A single character is the range from its offset to the next one, so both methods
                // can go on with the same code.
                end = start + 1;
            }
            else
            {
                r = sd_bus_message_read (m, "iiu", &start, &end, &coordinateType);
            }

            if (r < 0)
                return r;

            const auto e = textExtents (target, { start, end }, coordinateType);
            return reply (m, "iiii", e.getX(), e.getY(), e.getWidth(), e.getHeight());
        }

        if (method == "GetOffsetAtPoint")
        {
            int x = 0, y = 0;
            std::uint32_t coordinateType = 0;
            const auto r = sd_bus_message_read (m, "iiu", &x, &y, &coordinateType);

            if (r < 0)
                return r;

            // Without a text interface there is nothing that could map a point to an offset.
            if (editable == nullptr)
                return reply (m, "i", -1);

            const auto origin = extentsOf (target, coordinateType).getPosition();
            // The point is taken back step by step: relative to the component, on the screen, in
            // logical pixels, and last in the component's own coordinates. With the window at
            // (100, 50) and the component at (130, 90), origin is (30, 40), so (35, 45) becomes
            // (5, 5) and then (135, 95) on the screen.
            const auto local = physicalToLogical (juce::Point<int> (x, y) - origin + physicalScreenBounds (target.handler->getComponent()).getPosition());
            return reply (m, "i", editable->getOffsetAtPoint (target.handler->getComponent().getLocalPoint (nullptr, local)));
        }

        // Without a text interface the range is empty, so the number of selections below is 0.
        const auto selection = editable != nullptr ? editable->getSelection() : juce::Range<int>();

        if (method == "GetNSelections")
            return reply (m, "i", selection.isEmpty() ? 0 : 1);

        if (method == "GetSelection")
        {
            int number = 0;
            const auto r = sd_bus_message_read (m, "i", &number);
            // There is at most one selection, so its number is read but makes no difference. When
            // nothing is selected, start and end are equal.
            return r < 0 ? r : reply (m, "ii", selection.getStart(), selection.getEnd());
        }

        // SetCaretOffset, AddSelection, RemoveSelection, SetSelection
        return reply (m, "b", 0);
    }

    //==============================================================================
    // org.a11y.atspi.Cache: the program keeps no cache of its objects for clients.
    static int getCacheItems (sd_bus_message* m, void*, sd_bus_error*)
    {
        return replyWith (m, [] (sd_bus_message* answer)
                          {
                              // An empty list, opened and closed so that the answer still has its
                              // full signature.
                              const auto r = sd_bus_message_open_container (answer, 'a', "((so)(so)(so)iiassusau)");
                              return r < 0 ? r : sd_bus_message_close_container (answer); });
    }

    //==============================================================================
    static const sd_bus_vtable accessibleTable[];
    static const sd_bus_vtable applicationTable[];
    static const sd_bus_vtable componentTable[];
    static const sd_bus_vtable actionTable[];
    static const sd_bus_vtable valueTable[];
    static const sd_bus_vtable textTable[];
    static const sd_bus_vtable cacheTable[];
};

// The signatures must agree with what accessibleMethod and accessibleProperty read and append. The
// 0 before a property's flags is an offset that sd-bus adds to the user data, so the callbacks get
// the server itself. A method listed here without a branch of its own would be answered as
// GetInterfaces.
const sd_bus_vtable AtspiMethods::accessibleTable[] = {
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("Name", "s", accessibleProperty, 0, 0),
    SD_BUS_PROPERTY ("Description", "s", accessibleProperty, 0, 0),
    SD_BUS_PROPERTY ("Parent", "(so)", accessibleProperty, 0, 0),
    SD_BUS_PROPERTY ("ChildCount", "i", accessibleProperty, 0, 0),
    SD_BUS_PROPERTY ("Locale", "s", accessibleProperty, 0, 0),
    SD_BUS_PROPERTY ("AccessibleId", "s", accessibleProperty, 0, 0),
    SD_BUS_PROPERTY ("HelpText", "s", accessibleProperty, 0, 0),
    SD_BUS_METHOD ("GetChildAtIndex", "i", "(so)", accessibleMethod, 0),
    SD_BUS_METHOD ("GetChildren", "", "a(so)", accessibleMethod, 0),
    SD_BUS_METHOD ("GetIndexInParent", "", "i", accessibleMethod, 0),
    SD_BUS_METHOD ("GetRelationSet", "", "a(ua(so))", accessibleMethod, 0),
    SD_BUS_METHOD ("GetRole", "", "u", accessibleMethod, 0),
    SD_BUS_METHOD ("GetRoleName", "", "s", accessibleMethod, 0),
    SD_BUS_METHOD ("GetLocalizedRoleName", "", "s", accessibleMethod, 0),
    SD_BUS_METHOD ("GetState", "", "au", accessibleMethod, 0),
    SD_BUS_METHOD ("GetAttributes", "", "a{ss}", accessibleMethod, 0),
    SD_BUS_METHOD ("GetApplication", "", "(so)", accessibleMethod, 0),
    SD_BUS_METHOD ("GetInterfaces", "", "as", accessibleMethod, 0),
    SD_BUS_VTABLE_END
};

// Id is the one writable entry: reads go to applicationProperty, writes to setApplicationId.
const sd_bus_vtable AtspiMethods::applicationTable[] = {
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("ToolkitName", "s", applicationProperty, 0, 0),
    SD_BUS_PROPERTY ("Version", "s", applicationProperty, 0, 0),
    SD_BUS_PROPERTY ("AtspiVersion", "s", applicationProperty, 0, 0),
    SD_BUS_WRITABLE_PROPERTY ("Id", "i", applicationProperty, setApplicationId, 0, 0),
    SD_BUS_METHOD ("GetLocale", "u", "s", applicationMethod, 0),
    SD_BUS_METHOD ("GetApplicationBusAddress", "", "s", applicationMethod, 0),
    SD_BUS_VTABLE_END
};

// The entries from SetExtents on have no branch in componentMethod. They share its last return,
// which answers false and reads none of their arguments.
const sd_bus_vtable AtspiMethods::componentTable[] = {
    SD_BUS_VTABLE_START (0),
    SD_BUS_METHOD ("Contains", "iiu", "b", componentMethod, 0),
    SD_BUS_METHOD ("GetAccessibleAtPoint", "iiu", "(so)", componentMethod, 0),
    SD_BUS_METHOD ("GetExtents", "u", "(iiii)", componentMethod, 0),
    SD_BUS_METHOD ("GetPosition", "u", "ii", componentMethod, 0),
    SD_BUS_METHOD ("GetSize", "", "ii", componentMethod, 0),
    SD_BUS_METHOD ("GetLayer", "", "u", componentMethod, 0),
    SD_BUS_METHOD ("GetMDIZOrder", "", "n", componentMethod, 0),
    SD_BUS_METHOD ("GrabFocus", "", "b", componentMethod, 0),
    SD_BUS_METHOD ("GetAlpha", "", "d", componentMethod, 0),
    SD_BUS_METHOD ("SetExtents", "iiiiu", "b", componentMethod, 0),
    SD_BUS_METHOD ("SetPosition", "iiu", "b", componentMethod, 0),
    SD_BUS_METHOD ("SetSize", "ii", "b", componentMethod, 0),
    SD_BUS_METHOD ("ScrollTo", "u", "b", componentMethod, 0),
    SD_BUS_METHOD ("ScrollToPoint", "uii", "b", componentMethod, 0),
    SD_BUS_VTABLE_END
};

// Apart from GetActions, the methods take a single "i", which actionMethod relies on when it reads
// the index before looking at the name.
const sd_bus_vtable AtspiMethods::actionTable[] = {
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("NActions", "i", actionProperty, 0, 0),
    SD_BUS_METHOD ("GetDescription", "i", "s", actionMethod, 0),
    SD_BUS_METHOD ("GetName", "i", "s", actionMethod, 0),
    SD_BUS_METHOD ("GetLocalizedName", "i", "s", actionMethod, 0),
    SD_BUS_METHOD ("GetKeyBinding", "i", "s", actionMethod, 0),
    SD_BUS_METHOD ("GetActions", "", "a(sss)", actionMethod, 0),
    SD_BUS_METHOD ("DoAction", "i", "b", actionMethod, 0),
    SD_BUS_VTABLE_END
};

// A client changes a control by writing CurrentValue, which goes to setCurrentValue; the interface
// needs no methods.
const sd_bus_vtable AtspiMethods::valueTable[] = {
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("MinimumValue", "d", valueProperty, 0, 0),
    SD_BUS_PROPERTY ("MaximumValue", "d", valueProperty, 0, 0),
    SD_BUS_PROPERTY ("MinimumIncrement", "d", valueProperty, 0, 0),
    SD_BUS_WRITABLE_PROPERTY ("CurrentValue", "d", valueProperty, setCurrentValue, 0, 0),
    SD_BUS_PROPERTY ("Text", "s", valueProperty, 0, 0),
    SD_BUS_VTABLE_END
};

// The methods that would move the caret or change the selection are listed because the interface
// has them, but textMethod answers them with false and changes nothing.
const sd_bus_vtable AtspiMethods::textTable[] = {
    SD_BUS_VTABLE_START (0),
    SD_BUS_PROPERTY ("CharacterCount", "i", textProperty, 0, 0),
    SD_BUS_PROPERTY ("CaretOffset", "i", textProperty, 0, 0),
    SD_BUS_METHOD ("GetText", "ii", "s", textMethod, 0),
    SD_BUS_METHOD ("SetCaretOffset", "i", "b", textMethod, 0),
    SD_BUS_METHOD ("GetTextBeforeOffset", "iu", "sii", textMethod, 0),
    SD_BUS_METHOD ("GetTextAtOffset", "iu", "sii", textMethod, 0),
    SD_BUS_METHOD ("GetTextAfterOffset", "iu", "sii", textMethod, 0),
    SD_BUS_METHOD ("GetStringAtOffset", "iu", "sii", textMethod, 0),
    SD_BUS_METHOD ("GetCharacterAtOffset", "i", "i", textMethod, 0),
    SD_BUS_METHOD ("GetAttributes", "i", "a{ss}ii", textMethod, 0),
    SD_BUS_METHOD ("GetAttributeRun", "ib", "a{ss}ii", textMethod, 0),
    SD_BUS_METHOD ("GetDefaultAttributes", "", "a{ss}", textMethod, 0),
    SD_BUS_METHOD ("GetDefaultAttributeSet", "", "a{ss}", textMethod, 0),
    SD_BUS_METHOD ("GetCharacterExtents", "iu", "iiii", textMethod, 0),
    SD_BUS_METHOD ("GetRangeExtents", "iiu", "iiii", textMethod, 0),
    SD_BUS_METHOD ("GetOffsetAtPoint", "iiu", "i", textMethod, 0),
    SD_BUS_METHOD ("GetNSelections", "", "i", textMethod, 0),
    SD_BUS_METHOD ("GetSelection", "i", "ii", textMethod, 0),
    SD_BUS_METHOD ("AddSelection", "ii", "b", textMethod, 0),
    SD_BUS_METHOD ("RemoveSelection", "i", "b", textMethod, 0),
    SD_BUS_METHOD ("SetSelection", "iii", "b", textMethod, 0),
    SD_BUS_VTABLE_END
};

// The element type is written out a second time in getCacheItems; the two must stay the same, or
// the answer would not match its declaration.
const sd_bus_vtable AtspiMethods::cacheTable[] = {
    SD_BUS_VTABLE_START (0),
    SD_BUS_METHOD ("GetItems", "", "a((so)(so)(so)iiassusau)", getCacheItems, 0),
    SD_BUS_VTABLE_END
};

//==============================================================================
std::unique_ptr<AtspiServer> AtspiServer::start (const std::string& busAddress)
{
    // The result is nullptr if the bus cannot be opened or an interface cannot be registered, so
    // the caller has to expect a program without a server.
    auto connection = BusConnection::openBusAt (busAddress);

    if (connection == nullptr)
        return nullptr;

    std::unique_ptr<AtspiServer> server (new AtspiServer (std::move (connection)));

    // The objects must be in place before the registry hears of the program, as it and its clients
    // may call them from then on. On failure the server is destroyed here, and its destructor
    // takes it off JUCE's events again.
    if (! server->registerObjects())
        return nullptr;

    // This only sends the first request. The server is returned before the registry has answered,
    // and registered is set later, while the bus is processed.
    server->registerWithRegistry();
    return server;
}

AtspiServer::AtspiServer (std::unique_ptr<BusConnection> connection)
    : bus (std::move (connection))
{
    // The callback holds a plain pointer to the server, which owns the connection. onBusLost is
    // optional, so it is tested at the time of the call.
    bus->onClosed = [this]
    {
        if (onBusLost != nullptr)
            onBusLost();
    };

    // What a client asks for reads windows' states from the X server, which can leave input
    // waiting in Xlib's queue.
    bus->onProcessed = quillory::wakeForQueuedWindowEvents;

    // From here on JUCE's events reach this object, even before the registry has answered; the
    // tree can forget destroyed handlers from the start.
    quillory::setNativeAccessibilityListener (this);
}

AtspiServer::~AtspiServer()
{
    // The listener goes first, so that no further event can schedule an update after the pending
    // one has been cancelled. An update delivered later would run on a destroyed object.
    quillory::setNativeAccessibilityListener (nullptr);
    cancelPendingUpdate();
}

std::string AtspiServer::pathOf (atspi::ObjectId id)
{
    // Id 42 becomes "/org/a11y/atspi/accessible/42"; the application has the fixed root path.
    // idOfPath is the inverse and must change together with this.
    return id == atspi::applicationId ? std::string (rootPath) : std::string (accessiblePrefix) + "/" + std::to_string (id);
}

atspi::ObjectId AtspiServer::idOfPath (const char* path)
{
    // Paths come from other programs, so anything that pathOf would not have written gives
    // noObject. A null path is treated as an empty one.
    const std::string whole (path != nullptr ? path : "");
    const std::string prefix = std::string (accessiblePrefix) + "/";

    if (whole == rootPath)
        return atspi::applicationId;

    // At most nine digits are let through. The largest such number, 999999999, fits in an int, so
    // std::stoi below cannot overflow and throw.
    if (whole.compare (0, prefix.size(), prefix) != 0 || whole.size() == prefix.size() || whole.size() > prefix.size() + 9)
        return atspi::noObject;

    const auto number = whole.substr (prefix.size());

    // A leading zero is refused, so that "7" and "07" do not name the same object. The size check
    // above makes sure that number[0] exists.
    if (number.find_first_not_of ("0123456789") != std::string::npos || number[0] == '0')
        return atspi::noObject;

    return std::stoi (number);
}

bool AtspiServer::registerObjects()
{
    const std::pair<const char*, const sd_bus_vtable*> interfaces[] = {
        { "org.a11y.atspi.Accessible", AtspiMethods::accessibleTable },
        { "org.a11y.atspi.Application", AtspiMethods::applicationTable },
        { "org.a11y.atspi.Component", AtspiMethods::componentTable },
        { "org.a11y.atspi.Action", AtspiMethods::actionTable },
        { "org.a11y.atspi.Value", AtspiMethods::valueTable },
        { "org.a11y.atspi.Text", AtspiMethods::textTable },
    };

    for (const auto& [name, table] : interfaces)
    {
        sd_bus_slot* slot = nullptr;

        // The fallback table covers every path below the prefix, so components can come and go
        // without being registered one by one; findObject decides for each call.
        if (sd_bus_add_fallback_vtable (bus->get(), &slot, accessiblePrefix, name, table, AtspiMethods::findObject, this) < 0)
            return false;

        // The slot stands for the registration: releasing it would take the interface off the bus,
        // so it is kept with the server.
        slots.emplace_back (slot);
    }

    sd_bus_slot* cacheSlot = nullptr;

    // The cache is a single object at a fixed path outside the prefix. It needs no find callback
    // and gets the server directly as its user data.
    if (sd_bus_add_object_vtable (bus->get(), &cacheSlot, "/org/a11y/atspi/cache", "org.a11y.atspi.Cache", AtspiMethods::cacheTable, this) < 0)
        return false;

    slots.emplace_back (cacheSlot);
    return true;
}

void AtspiServer::registerWithRegistry()
{
    // The bus's name for this connection is known once it has answered its first call.
    auto onConnected = [] (sd_bus_message* reply, void* userdata, sd_bus_error*) -> int
    {
        // The answer's content is not used; it only shows that the connection is up. If that
        // failed, no Embed is sent, registered stays false and emit stays silent.
        auto& server = *static_cast<AtspiServer*> (userdata);
        const char* name = nullptr;

        if (sd_bus_message_is_method_error (reply, nullptr) || sd_bus_get_unique_name (server.bus->get(), &name) < 0)
            return 0;

        // A copy is kept, since the name belongs to the bus. It is half of every object reference
        // that is sent out.
        server.uniqueName = name;

        auto onEmbedded = [] (sd_bus_message* answer, void* data, sd_bus_error*) -> int
        {
            auto& embeddedServer = *static_cast<AtspiServer*> (data);
            const char* registry = nullptr;
            const char* path = nullptr;

            // Both pointers point into the answer, which lives only as long as this callback, so
            // the strings are copied below.
            if (sd_bus_message_is_method_error (answer, nullptr) || sd_bus_message_read (answer, "(so)", &registry, &path) < 0)
                return 0;

            embeddedServer.registryName = registry;
            embeddedServer.registryPath = path;
            // This opens emit, so it comes after the registry's name and path, which appendParent
            // needs.
            embeddedServer.registered = true;
            return 0;
        };

        sd_bus_slot* embedSlot = nullptr;

        // Embed hands the registry this program's root object and brings back the registry's own.
        // The lambdas capture nothing, so that they can serve as C callbacks; the server travels
        // as user data. The slot must be kept, as releasing it would cancel the call and its
        // answer would be ignored.
        if (sd_bus_call_method_async (server.bus->get(), &embedSlot, "org.a11y.atspi.Registry", rootPath, "org.a11y.atspi.Socket", "Embed", onEmbedded, &server, "(so)", name, rootPath) >= 0)
            server.slots.emplace_back (embedSlot);

        // Queueing a message can change what sd-bus wants to wait for, so watch is called again
        // once it has been sent.
        server.bus->watch();
        return 0;
    };

    sd_bus_slot* slot = nullptr;

    // GetId is asked for the sake of its answer alone. The call does not block, so a slow bus does
    // not hold up the program's start.
    if (sd_bus_call_method_async (bus->get(), &slot, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", onConnected, this, "") >= 0)
        slots.emplace_back (slot);

    bus->watch();
}

void AtspiServer::accessibilityEventOccurred (const juce::AccessibilityHandler& handler, quillory::NativeAccessibilityEvent event)
{
    using E = quillory::NativeAccessibilityEvent;

    // This cannot wait for the update: the handler is about to go, and the tree must not hold on
    // to it. It also comes before the return below, so that it happens during a report as well.
    if (event == E::elementDestroyed)
        tree.forget (handler);

    // Handlers that the report itself brings into being change nothing a client has seen;
    // moves are not reported.
    if (reportingChanges || event == E::elementMovedOrResized)
        return;

    // Several events before the next update lead to one report, in which the tree works out what
    // has changed.
    triggerAsyncUpdate();
}

void AtspiServer::announcementPosted (const juce::String& announcement, juce::AccessibilityHandler::AnnouncementPriority priority)
{
    // AT-SPI's politeness: 1 polite, 2 assertive.
    const auto politeness = priority == juce::AccessibilityHandler::AnnouncementPriority::high ? 2 : 1;
    // An announcement is no change of the tree, so it is emitted at once, with the application as
    // its source. The politeness travels as the first number and the text as the event's data.
    emit ({ atspi::applicationId, atspi::Event::Family::object, "Announcement", {}, politeness, 0, announcement });
}

void AtspiServer::handleAsyncUpdate()
{
    // Without this, events raised while the changes are collected would schedule the next update,
    // and updates could follow one another without end. The old value comes back however the
    // function is left.
    const juce::ScopedValueSetter<bool> reporting (reportingChanges, true);

    for (const auto& event : tree.takeChanges())
        emit (event);

    // Collecting the changes may read windows' states just as a client's call does, so the queue
    // is looked at here too.
    quillory::wakeForQueuedWindowEvents();
}

void AtspiServer::emit (const atspi::Event& event)
{
    // Events from before the registry's answer are dropped, not kept: handleAsyncUpdate has
    // already taken them from the tree, and they are not sent later.
    if (! registered)
        return;

    sd_bus_message* signal = nullptr;
    const auto path = pathOf (event.source);

    // An AT-SPI event is a signal sent from the object's path. Its body has a fixed order: a
    // detail string, two numbers, a variant and a dictionary.
    int r = sd_bus_message_new_signal (bus->get(), &signal, path.c_str(), interfaceOfFamily (event.family), event.member.toRawUTF8());

    if (r >= 0)
        r = sd_bus_message_append (signal, "sii", event.detail.toRawUTF8(), event.detail1, event.detail2);

    if (r >= 0)
    {
        // The variant's own type follows the data the event holds. sd-bus takes the inner
        // signature first and then the value; for an object that is a pair of name and path, as in
        // appendReference.
        if (auto* number = std::get_if<int> (&event.data))
            r = sd_bus_message_append (signal, "v", "i", *number);
        else if (auto* real = std::get_if<double> (&event.data))
            r = sd_bus_message_append (signal, "v", "d", *real);
        else if (auto* text = std::get_if<juce::String> (&event.data))
            r = sd_bus_message_append (signal, "v", "s", text->toRawUTF8());
        else if (auto* object = std::get_if<atspi::ObjectReference> (&event.data))
            r = sd_bus_message_append (signal, "v", "(so)", uniqueName.c_str(), pathOf (object->id).c_str());
    }

    // The dictionary of further properties stays empty, but it is part of the signature and has to
    // be there.
    if (r >= 0)
        r = sd_bus_message_append (signal, "a{sv}", 0);

    // If a step failed, the event is given up without a report. The message is released below in
    // either case.
    if (r >= 0)
        sd_bus_send (bus->get(), signal, nullptr);

    sd_bus_message_unref (signal);
    bus->watch();
}
