// org.a11y.atspi.Accessible: every object's name, role, states and place in the tree.

#include "DbusNames.h"
#include "Interfaces.h"
#include "Replies.h"

#include "../bus/ObjectPaths.h"
#include "../environment/ProcessEnvironment.h"

namespace quillory::atspi
{
    namespace
    {
        // Falls back to a fixed name when no JUCE application object exists, so the root object is
        // not left nameless.
        juce::String applicationName()
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                return app->getApplicationName();

            return "JUCE Application";
        }

        // Objects below the application take their parent from the tree. The application is the
        // tree's root, so its parent lies outside this process: the registry, named by a bus name
        // and an object path.
        int appendParent (sd_bus_message* message, const Target& target)
        {
            auto& application = target.application;

            if (! target.isApplication())
                return appendReference (message, application, application.tree.parentOf (target.id));

            // Until a registry name is held, the reply is an empty name with the null path, which
            // keeps the declared (so) type while pointing at nothing.
            if (application.registryName.empty())
                return sd_bus_message_append (message, "(so)", "", nullPath);

            return sd_bus_message_append (message, "(so)", application.registryName.c_str(), application.registryPath.c_str());
        }

        // Answers for all seven properties in the table, telling them apart by name. Each branch
        // must append exactly the type the table declares for that property, so a new property
        // needs both a table entry and a branch here.
        int getProperty (sd_bus*, const char* path, const char*, const char* property, sd_bus_message* reply, void* userdata, sd_bus_error*)
        {
            const auto target = targetOf (userdata, path);
            const std::string name (property);
            auto* handler = target.handler;

            // An object that has gone is defunct, as GTK's are: it has no name, and no parent
            // unless the focus was on it when it went. A screen reader that was on it asks
            // for its parent to tell whether the focus left the place it was in.
            if (target.isGone())
            {
                if (name == "Parent")
                    return appendReference (reply, target.application, target.application.tree.parentOf (target.id));

                if (name == "ChildCount")
                    return sd_bus_message_append (reply, "i", 0);

                // Covers the remaining properties, which the table all declares as strings.
                return sd_bus_message_append (reply, "s", "");
            }

            // From here on a null handler is taken to mean the application itself. The temporary
            // string lives until the end of the statement, long enough for the append to copy its
            // characters into the message.
            if (name == "Name")
                return sd_bus_message_append (reply, "s", (handler != nullptr ? nameOf (*handler) : applicationName()).toRawUTF8());

            if (name == "Description")
                return sd_bus_message_append (reply, "s", handler != nullptr ? descriptionOf (*handler).toRawUTF8() : "");

            if (name == "HelpText")
                return sd_bus_message_append (reply, "s", handler != nullptr ? handler->getHelp().toRawUTF8() : "");

            if (name == "Parent")
                return appendParent (reply, target);

            // Counts the same list that GetChildAtIndex and GetChildren read, so the count and the
            // valid indices agree as long as the tree does not change between calls.
            if (name == "ChildCount")
                return sd_bus_message_append (reply, "i", (int) target.application.tree.childrenOf (target.id).size());

            if (name == "Locale")
                return sd_bus_message_append (reply, "s", localeFromEnvironment (LocaleType::messages).c_str());

            // AccessibleId: the component's own name, an id for tests.
            return sd_bus_message_append (reply, "s", handler != nullptr ? handler->getComponent().getName().toRawUTF8() : "");
        }

        // Indices run from 0 to one less than the number of children: with three children, 2 is
        // answered, while 3 and -1 get an invalid-arguments error.
        int getChildAtIndex (sd_bus_message* call, const Target& target, sd_bus_error* error)
        {
            int index = 0;

            if (const auto r = sd_bus_message_read (call, "i", &index); r < 0)
                return r;

            // The list is fetched once, so the index is checked against the very list it is then
            // used on.
            const auto children = target.application.tree.childrenOf (target.id);

            if (index < 0 || index >= (int) children.size())
                return replyInvalidArguments (error, "No child has that index.");

            return replyWith (call, [&] (sd_bus_message* answer)
                              {
                                  return appendReference (answer, target.application, children[(size_t) index]);
                              });
        }

        int getChildren (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            return replyWith (call, [&] (sd_bus_message* answer)
                              {
                                  return appendReferences (answer, target.application, target.application.tree.childrenOf (target.id));
                              });
        }

        // The application gets -1, since its parent is not in this tree and it has no place among
        // the tree's children.
        int getIndexInParent (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            return reply (call, "i", target.isApplication() ? -1 : target.application.tree.indexInParent (target.id));
        }

        // No relations are reported. The array is still opened and closed, because the reply must
        // carry the declared type even when it holds nothing.
        int getRelationSet (sd_bus_message* call, const Target&, sd_bus_error*)
        {
            return replyWith (call, [] (sd_bus_message* answer)
                              {
                                  const auto r = sd_bus_message_open_container (answer, 'a', "(ua(so))");
                                  return r < 0 ? r : sd_bus_message_close_container (answer);
                              });
        }

        // Shared by getRole and getRoleName, so that the number and the name a client reads come
        // from the same choice. Without a handler the role is that of the application.
        Role roleOfTarget (const Target& target)
        {
            return target.handler != nullptr ? roleOf (*target.handler) : Role::application;
        }

        int getRole (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            return reply (call, "u", (std::uint32_t) roleOfTarget (target));
        }

        int getRoleName (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            return reply (call, "s", roleName (roleOfTarget (target)));
        }

        // Takes the raw userdata and finds its own target, unlike the other methods here, and so
        // stands in the table without callOnObject. That lets it handle three cases itself: a
        // handler's states, defunct alone for an object that has gone, and an empty set for the
        // application.
        int getState (sd_bus_message* call, void* userdata, sd_bus_error*)
        {
            const auto target = targetOf (call, userdata);
            const auto states = target.handler != nullptr ? statesOf (*target.handler)
                                : target.isGone()         ? StateSet { State::defunct }
                                                          : StateSet();
            // The states travel as an array of two 32-bit words, the low one first. The 2 is the
            // element count sd-bus expects before an array's values.
            return reply (call, "au", 2, states.lowWord(), states.highWord());
        }

        // The same single pair for every object. The 1 counts dictionary entries, not strings, so
        // adding a pair means raising it.
        int getAttributes (sd_bus_message* call, const Target&, sd_bus_error*)
        {
            return reply (call, "a{ss}", 1, "toolkit", "JUCE");
        }

        // The reference always leads to the root object, whichever object was asked.
        int getApplication (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            return replyWith (call, [&] (sd_bus_message* answer)
                              {
                                  return appendReference (answer, target.application, applicationId);
                              });
        }

        // An object without a handler passes an empty set of interfaces, and the flag tells
        // interfaceNames whether the application's own are wanted.
        int getInterfaces (sd_bus_message* call, const Target& target, sd_bus_error*)
        {
            const auto names = interfaceNames (target.handler != nullptr ? interfacesOf (*target.handler) : 0, target.isApplication());

            return replyWith (call, [&] (sd_bus_message* answer)
                              {
                                  int r = sd_bus_message_open_container (answer, 'a', "s");

                                  // After a failed append the rest of the names are skipped, so
                                  // the first error is the one returned and the container is not
                                  // closed on a broken message.
                                  for (const auto* name : names)
                                      if (r >= 0)
                                          r = sd_bus_message_append (answer, "s", name);

                                  return r < 0 ? r : sd_bus_message_close_container (answer);
                              });
        }
    } // namespace

    // The strings are the D-Bus input and output signatures, and each function must read and
    // append to match its own. GetLocalizedRoleName shares getRoleName, so both give the same
    // text.
    const sd_bus_vtable accessibleTable[] = {
        SD_BUS_VTABLE_START (0),
        SD_BUS_PROPERTY ("Name", "s", getProperty, 0, 0),
        SD_BUS_PROPERTY ("Description", "s", getProperty, 0, 0),
        SD_BUS_PROPERTY ("Parent", "(so)", getProperty, 0, 0),
        SD_BUS_PROPERTY ("ChildCount", "i", getProperty, 0, 0),
        SD_BUS_PROPERTY ("Locale", "s", getProperty, 0, 0),
        SD_BUS_PROPERTY ("AccessibleId", "s", getProperty, 0, 0),
        SD_BUS_PROPERTY ("HelpText", "s", getProperty, 0, 0),
        SD_BUS_METHOD ("GetChildAtIndex", "i", "(so)", callOnObject<getChildAtIndex>, 0),
        SD_BUS_METHOD ("GetChildren", "", "a(so)", callOnObject<getChildren>, 0),
        SD_BUS_METHOD ("GetIndexInParent", "", "i", callOnObject<getIndexInParent>, 0),
        SD_BUS_METHOD ("GetRelationSet", "", "a(ua(so))", callOnObject<getRelationSet>, 0),
        SD_BUS_METHOD ("GetRole", "", "u", callOnObject<getRole>, 0),
        SD_BUS_METHOD ("GetRoleName", "", "s", callOnObject<getRoleName>, 0),
        SD_BUS_METHOD ("GetLocalizedRoleName", "", "s", callOnObject<getRoleName>, 0),
        SD_BUS_METHOD ("GetState", "", "au", getState, 0),
        SD_BUS_METHOD ("GetAttributes", "", "a{ss}", callOnObject<getAttributes>, 0),
        SD_BUS_METHOD ("GetApplication", "", "(so)", callOnObject<getApplication>, 0),
        SD_BUS_METHOD ("GetInterfaces", "", "as", callOnObject<getInterfaces>, 0),
        SD_BUS_VTABLE_END
    };
} // namespace quillory::atspi
