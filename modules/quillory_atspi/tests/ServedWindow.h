/*
 * Runs a real server and a real client against each other over a D-Bus daemon started for the one
 * test. SetUp lays out the widgets, focuses the window, starts the server, finds its name on the
 * bus and then walks the tree to learn each widget's object path. Tests address widgets by id: the
 * call helpers turn the id into a path and send the request, while handlerOf reaches the same
 * widget directly in the process. Without a dbus-daemon the tests are skipped.
 */
#pragma once

#include "BusClient.h"
#include "PrivateBus.h"
#include "TestWindow.h"

#include <quillory_atspi/bus/ObjectPaths.h>
#include <quillory_atspi/server/Server.h>

#include <gtest/gtest.h>

#include <map>

namespace atspitest
{
    /** A window of stock widgets served on a private bus, and a client of that bus that has
        found every widget's object by walking the tree from the root, as a screen reader does.
        Each widget's component name is its AccessibleId.
    */
    class ServedWindow : public testing::Test
    {
    protected:
        void SetUp() override
        {
            if (daemon.address.empty())
                GTEST_SKIP() << "dbus-daemon could not be started";

            layOut();
            ASSERT_TRUE (window.takeFocus());

            // The widgets are in place and the window has focus before serving starts, so the
            // client's walk finds a finished tree.
            server = quillory::atspi::Server::start (daemon.address);
            ASSERT_NE (server, nullptr);
            ASSERT_TRUE (client.isConnected());

            serverName = client.findOtherConnection();
            ASSERT_FALSE (serverName.empty()) << "the server never took a name on the bus";

            findObjects();
        }

        /** Calls a method of the object at path. */
        Answer call (const std::string& path, const char* interface, const char* member, const BusClient::Arguments& arguments = {})
        {
            return client.call (serverName, path, interface, member, arguments);
        }

        /** Calls an AT-SPI interface's method ("Text", "GetText") of the widget with that id. */
        template <typename... Values>
        Answer callOn (const std::string& id, const char* interface, const char* member, const char* types = nullptr, Values... values)
        {
            // callOn and getProperty take the short interface name: "Text" becomes
            // "org.a11y.atspi.Text". call takes the full name, which lets it reach interfaces
            // outside AT-SPI too.
            const auto name = "org.a11y.atspi." + std::string (interface);
            return call (pathOf (id), name.c_str(), member, types != nullptr ? BusClient::with (types, values...) : BusClient::Arguments());
        }

        Answer getProperty (const std::string& path, const char* interface, const char* property)
        {
            const auto name = "org.a11y.atspi." + std::string (interface);
            return call (path, "org.freedesktop.DBus.Properties", "Get", BusClient::with ("ss", name.c_str(), property));
        }

        std::string pathOf (const std::string& id) const
        {
            if (id == "root")
                return quillory::atspi::rootPath;

            const auto found = paths.find (id);
            // An unknown id gives text that is no object path, as it does not begin with a slash,
            // but that still names the id.
            return found != paths.end() ? found->second : std::string ("(no object named " + id + ")");
        }

        /** The handler the server serves at the widget's path, as the module's model reads it. */
        juce::AccessibilityHandler& handlerOf (const std::string& id)
        {
            // The window is not its own child, so it needs a case of its own. The widgets are
            // found by the component ID that layOut gave them.
            auto* component = id == "window" ? &window : window.findChildWithID (id.c_str());

            if (component == nullptr || component->getAccessibilityHandler() == nullptr)
                throw std::runtime_error ("no widget " + id);

            return *component->getAccessibilityHandler();
        }

        // The order of the members matters. client is built from daemon's address, and progress
        // from progressValue. Destruction runs backwards, so the client and the server go before
        // the widgets they use, and the daemon goes last.
        testsupport::PrivateBus daemon;
        TestWindow window { "Served" };
        juce::TextButton play { "Play" };
        juce::ToggleButton loop { "Loop" };
        juce::Slider transpose { juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft };
        double progressValue = 0.25;
        juce::ProgressBar progress { progressValue };
        juce::Label rate { "rateLabel", "Sample rate" };
        juce::TextEditor notes { "notesEditor" };
        juce::TextEditor password { "passwordEditor", 0x2022 };
        juce::ComboBox instrument { "instrumentBox" };
        std::unique_ptr<quillory::atspi::Server> server;
        BusClient client { daemon.address };
        std::string serverName;
        std::map<std::string, std::string> paths; // widget's id to its object path
        std::vector<std::string> windowChildren; // the paths the window's GetChildren gave

    private:
        // Tests rely on these values: transpose at 0, loop on, and notes holding 22 characters, 10
        // and 11 with a newline between.
        void layOut()
        {
            transpose.setRange (-12.0, 12.0, 1.0);
            transpose.setValue (0.0, juce::dontSendNotification);
            loop.setToggleState (true, juce::dontSendNotification);
            notes.setMultiLine (true);
            notes.setText ("Piano keys\nsecond line", false);
            password.setText ("secret", false);
            instrument.addItem ("Piano", 1);
            instrument.addItem ("Organ", 2);
            instrument.setSelectedId (1, juce::dontSendNotification);

            const std::pair<juce::Component*, const char*> widgets[] = {
                { &play, "play" }, { &loop, "loop" }, { &transpose, "transpose" }, { &progress, "progress" }, { &rate, "rate" }, { &notes, "notes" }, { &password, "password" }, { &instrument, "instrument" }
            };

            int y = 10;

            for (const auto& [widget, id] : widgets)
            {
                widget->setComponentID (id);
                // Replaces the names given at construction, so "rateLabel" becomes "rate".
                widget->setName (id);
                window.addAndMakeVisible (widget);
                // Rows are 34 apart and notes takes 70, so the tops are 10, 44, 78, 112, 146, 180,
                // 250 and 284, y ends at 318 and the window is 328 high. The ids are compared as
                // strings, not as pointers.
                widget->setBounds (10, y, 240, id == std::string ("notes") ? 60 : 28);
                y += id == std::string ("notes") ? 70 : 34;
            }

            window.setSize (420, y + 10);
        }

        void findObjects()
        {
            auto windows = call (quillory::atspi::rootPath, "org.a11y.atspi.Accessible", "GetChildren").readReferences();
            ASSERT_EQ (windows.size(), 1u);
            paths["window"] = windows[0].path;

            for (const auto& child : call (windows[0].path, "org.a11y.atspi.Accessible", "GetChildren").readReferences())
            {
                // Children without an AccessibleId are kept here too, in the order given, but get
                // no entry in paths.
                windowChildren.push_back (child.path);
                auto id = getProperty (child.path, "Accessible", "AccessibleId").readStringVariant();

                if (! id.empty())
                    paths[id] = child.path;
            }

            // A fatal failure leaves only this function. It is the last step of SetUp, so nothing
            // there goes on with paths missing.
            for (const auto* id : { "play", "loop", "transpose", "progress", "rate", "notes", "password", "instrument" })
                ASSERT_EQ (paths.count (id), 1u) << id << " is not among the window's children";
        }
    };
} // namespace atspitest
