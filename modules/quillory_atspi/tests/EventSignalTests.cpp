// The event signals clients are sent for each change the object tree finds: AT-SPI's
// interfaces, members, details and data, as its client library reads them.

#include <quillory_atspi/server/EventSignals.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using quillory::atspi::ChildChange;
using quillory::atspi::EventSignal;
using quillory::atspi::ObjectReference;
using quillory::atspi::Property;
using quillory::atspi::State;
using quillory::atspi::TreeChange;
using quillory::atspi::WindowChange;

namespace
{
    // Spelled out here and not taken from the module, so a name changed there makes the cases
    // below fail.
    const std::string objectEvents = "org.a11y.atspi.Event.Object";
    const std::string windowEvents = "org.a11y.atspi.Event.Window";
    const std::string focusEvents = "org.a11y.atspi.Event.Focus";

    /** A signal as it goes on the bus, its names as plain strings. */
    struct Sent
    {
        // The object the signal comes from: the parent for a child's change, the window itself for
        // a window's.
        quillory::atspi::ObjectId source;
        std::string interface, member, detail;
        // Their meaning depends on the event: 1 or 0 for a state set or cleared, position and
        // length for text, the child's index and 0 for children. Otherwise both are 0, except in
        // an announcement.
        int detail1, detail2;
        // What the event carries: the text removed or inserted, a property's new value, the child,
        // or a window's title. Events with nothing to carry hold the int 0.
        quillory::atspi::EventData data;

        // Variants are equal only when they hold the same type, so an int 0 sent where a double
        // 0.0 is expected fails the case.
        bool operator== (const Sent& other) const
        {
            return source == other.source && interface == other.interface && member == other.member && detail == other.detail
                   && detail1 == other.detail1 && detail2 == other.detail2 && data == other.data;
        }
    };

    // GoogleTest finds this by its name and by the namespace of Sent, and uses it when a
    // comparison fails. Elsewhere or under another name it would not be found, and the signals
    // would be printed as raw bytes.
    void PrintTo (const Sent& s, std::ostream* out)
    {
        *out << "{ " << s.source << ", " << s.interface << ", " << s.member << ":" << s.detail << ", " << s.detail1 << ", " << s.detail2 << ", ";

        // The last branch takes whatever is left to be an int, and std::get throws if it is not. A
        // type added to the data needs a branch of its own before it.
        if (auto* text = std::get_if<juce::String> (&s.data))
            *out << '"' << *text << '"';
        else if (auto* real = std::get_if<double> (&s.data))
            *out << *real;
        else if (auto* object = std::get_if<ObjectReference> (&s.data))
            *out << "object " << object->id;
        else
            *out << std::get<int> (s.data);

        *out << " }";
    }

    // Keeps the order in which the signals are made, which the comparison of vectors then checks
    // too. As std::string the names are compared by their characters.
    std::vector<Sent> sentFor (const TreeChange& change)
    {
        std::vector<Sent> sent;

        for (const auto& s : quillory::atspi::signalsOf (change))
            sent.push_back ({ s.source, s.interface, s.member, s.detail.toStdString(), s.detail1, s.detail2, s.data });

        return sent;
    }

    struct SignalCase
    {
        // Only names the case in the test's output; nothing is compared with it.
        const char* description;
        TreeChange change;
        // In the order sent: for replaced text the deletion comes before the insertion.
        std::vector<Sent> expected;
    };

    // Lets GoogleTest show a case by its description when it lists or fails the parameter.
    std::ostream& operator<< (std::ostream& out, const SignalCase& c) { return out << c.description; }

    // Must stay below the names it uses, since both are initialised at run time in the order
    // written. Text signals cover only what differs: "Grand piano" and "Grand organ" share their
    // first 6 characters, so 5 are deleted at 6 and 5 inserted at 6. From "100" to "10" the shared
    // start is "10", so the deletion is at 2, though erasing the zero at 1 would give the same
    // text. An empty side sends nothing: "Organ" to "" is a deletion alone. A property's old value
    // is not sent.
    const SignalCase signalCases[] = {
        { "a state set", quillory::atspi::StateChange { 3, State::focused, true }, { { 3, objectEvents, "StateChanged", "focused", 1, 0, 0 } } },
        { "a state cleared", quillory::atspi::StateChange { 3, State::multiLine, false }, { { 3, objectEvents, "StateChanged", "multi-line", 0, 0, 0 } } },
        { "an object gone", quillory::atspi::StateChange { 8, State::defunct, true }, { { 8, objectEvents, "StateChanged", "defunct", 1, 0, 0 } } },
        { "the focus", quillory::atspi::FocusChange { 3 }, { { 3, focusEvents, "Focus", "", 0, 0, 0 } } },
        { "new text", quillory::atspi::TextChange { 4, "Piano", "Organ" }, { { 4, objectEvents, "TextChanged", "delete", 0, 5, juce::String ("Piano") }, { 4, objectEvents, "TextChanged", "insert", 0, 5, juce::String ("Organ") } } },
        { "text cleared", quillory::atspi::TextChange { 4, "Organ", "" }, { { 4, objectEvents, "TextChanged", "delete", 0, 5, juce::String ("Organ") } } },
        { "text where there was none", quillory::atspi::TextChange { 4, "", "Harp" }, { { 4, objectEvents, "TextChanged", "insert", 0, 4, juce::String ("Harp") } } },
        { "the last character erased", quillory::atspi::TextChange { 4, "72", "7" }, { { 4, objectEvents, "TextChanged", "delete", 1, 1, juce::String ("2") } } },
        { "a character typed at the end", quillory::atspi::TextChange { 4, "7", "72" }, { { 4, objectEvents, "TextChanged", "insert", 1, 1, juce::String ("2") } } },
        { "one of two same characters erased", quillory::atspi::TextChange { 4, "100", "10" }, { { 4, objectEvents, "TextChanged", "delete", 2, 1, juce::String ("0") } } },
        { "a middle replaced", quillory::atspi::TextChange { 4, "Grand piano", "Grand organ" }, { { 4, objectEvents, "TextChanged", "delete", 6, 5, juce::String ("piano") }, { 4, objectEvents, "TextChanged", "insert", 6, 5, juce::String ("organ") } } },
        { "a name", quillory::atspi::PropertyChange { 5, Property::name, juce::String ("Play"), juce::String ("Stop") }, { { 5, objectEvents, "PropertyChange", "accessible-name", 0, 0, juce::String ("Stop") } } },
        { "a description", quillory::atspi::PropertyChange { 5, Property::description, juce::String(), juce::String ("Middle C is 60") }, { { 5, objectEvents, "PropertyChange", "accessible-description", 0, 0, juce::String ("Middle C is 60") } } },
        { "a value", quillory::atspi::PropertyChange { 6, Property::value, 0.0, 5.0 }, { { 6, objectEvents, "PropertyChange", "accessible-value", 0, 0, 5.0 } } },
        { "a child added", ChildChange { 2, ChildChange::Kind::added, 4, 9 }, { { 2, objectEvents, "ChildrenChanged", "add", 4, 0, ObjectReference { 9 } } } },
        { "a child removed", ChildChange { 0, ChildChange::Kind::removed, 1, 7 }, { { 0, objectEvents, "ChildrenChanged", "remove", 1, 0, ObjectReference { 7 } } } },
        { "a window created", WindowChange { 7, WindowChange::Kind::created, "Export" }, { { 7, windowEvents, "Create", "", 0, 0, juce::String ("Export") } } },
        { "a window destroyed", WindowChange { 7, WindowChange::Kind::destroyed, "Export" }, { { 7, windowEvents, "Destroy", "", 0, 0, juce::String ("Export") } } },
        { "a window activated", WindowChange { 7, WindowChange::Kind::activated, "Export" }, { { 7, windowEvents, "Activate", "", 0, 0, juce::String ("Export") } } },
        { "a window deactivated", WindowChange { 1, WindowChange::Kind::deactivated, "Plain" }, { { 1, windowEvents, "Deactivate", "", 0, 0, juce::String ("Plain") } } },
    };

    // Empty, as it only tells GoogleTest the type of the parameter.
    class SignalsOfAChange : public testing::TestWithParam<SignalCase>
    {
    };
} // namespace

// Runs once for each row, so one wrong event does not hide the others.
TEST_P (SignalsOfAChange, AreAtspisEventsAsItsClientsReadThem)
{
    EXPECT_EQ (sentFor (GetParam().change), GetParam().expected);
}

// Without this the test above would have no cases to run. A row added to the table is picked up by
// itself.
INSTANTIATE_TEST_SUITE_P (EachChange, SignalsOfAChange, testing::ValuesIn (signalCases));

// Apart from the table because an announcement is not a TreeChange: it has a function of its own
// that returns one signal, not a list.
TEST (Announcement, IsAnObjectEventOfTheApplicationWithItsPoliteness)
{
    const auto sent = quillory::atspi::announcementSignal ("Created preset", 2);
    EXPECT_EQ (sent.source, quillory::atspi::applicationId);
    EXPECT_EQ (sent.interface, objectEvents);
    EXPECT_EQ (sent.member, std::string ("Announcement"));
    EXPECT_EQ (sent.detail, "");
    // The politeness given, 2, arrives unchanged as the first detail, and the second stays 0.
    EXPECT_EQ ((std::pair (sent.detail1, sent.detail2)), (std::pair (2, 0)));
    // Wrapped as EventData so that the type held is compared along with the text.
    EXPECT_EQ (sent.data, (quillory::atspi::EventData (juce::String ("Created preset"))));
}
