// What a hostile or buggy client can send: indexes, offsets and coordinates at the int32
// extremes, unknown coordinate types, wrong signatures, paths that name nothing, values that
// are not numbers. Each is answered with a D-Bus error or the documented empty answer, and
// the program goes on serving.

#include "ServedWindow.h"

#include <cmath>
#include <limits>

using atspitest::Answer;
using atspitest::BusClient;
using atspitest::Reference;

namespace
{
    // The ends of the int range, where adding or subtracting even 1 overflows.
    constexpr auto minInt = std::numeric_limits<int>::min();
    constexpr auto maxInt = std::numeric_limits<int>::max();
    // Sent where a coordinate type or a granularity is expected, as a value that names none.
    constexpr auto maxUint = std::numeric_limits<std::uint32_t>::max();
    // NaN compares false with everything, so a check for being below the minimum or above the
    // maximum does not catch it.
    constexpr auto nan = std::numeric_limits<double>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<double>::infinity();

    const char* const accessible = "org.a11y.atspi.Accessible";
    const char* const action = "org.a11y.atspi.Action";
    const char* const application = "org.a11y.atspi.Application";
    const char* const component = "org.a11y.atspi.Component";
    const char* const text = "org.a11y.atspi.Text";
    const char* const properties = "org.freedesktop.DBus.Properties";

    // One request and what must come back. Either error names the D-Bus error expected, or it is
    // nullptr and checkAnswer reads the reply.
    struct BadCall
    {
        const char* description;
        const char* target; // a widget's id, "root", or a path of the client's own
        const char* interface;
        const char* member;
        BusClient::Arguments arguments;
        const char* error; // the D-Bus error expected, or nullptr for an answer
        // Does nothing unless a case gives its own, so such a case asks only that the reply is not
        // an error, as with the selection at INT32_MAX.
        std::function<void (Answer&)> checkAnswer = [] (Answer&) {};
    };

    std::ostream& operator<< (std::ostream& out, const BadCall& c) { return out << c.description; }

    // The arguments of a Properties.Set call: two strings and a variant holding a double. Cases
    // that need a variant of another type build theirs by hand.
    BusClient::Arguments setProperty (const char* interface, const char* property, double value)
    {
        return BusClient::with ("ssv", interface, property, "d", value);
    }

    // The answer for a point with no accessible is a reference to the null path, not an error.
    void isNoObject (Answer& answer)
    {
        EXPECT_EQ (answer.readReference().path, quillory::atspi::nullPath);
    }

    void isFalse (Answer& answer)
    {
        EXPECT_FALSE (answer.readBool());
    }

    // Offset 0 is a real position in a text, so a point that hits no character is told by -1.
    void isMinusOne (Answer& answer)
    {
        EXPECT_EQ (answer.readInt(), -1);
    }

    void isNoCharacter (Answer& answer)
    {
        EXPECT_EQ (answer.readInt(), 0);
    }

    void isEmptyExtents (Answer& answer)
    {
        EXPECT_EQ (answer.readFourInts(), juce::Rectangle<int>());
    }

    // The reply holds the string, the start and the end, and reading moves through it in that
    // order. start is read in a statement of its own because the order in which two reads in one
    // expression run is not fixed. Where the empty span lies is left open.
    void isEmptySpan (Answer& answer)
    {
        EXPECT_EQ (answer.readString(), "");
        const auto start = answer.readInt();
        EXPECT_EQ (start, answer.readInt());
    }

    // The letters are D-Bus type codes: i and u are signed and unsigned 32-bit integers, s a
    // string, d a double, b a boolean and v a variant. A wrong signature must be refused even
    // where the value could be converted, as with the index "1" sent as a string. For a read-only
    // property the read-only error goes before the check of the value, so NaN sent to progress
    // gives that error. The path ending in 4294967297 is 2 to the power 32 plus 1, which would
    // name object 1 if cut to 32 bits.
    const BadCall badCalls[] = {
        // Indexes
        { "child index -1", "window", accessible, "GetChildAtIndex", BusClient::with ("i", -1), SD_BUS_ERROR_INVALID_ARGS },
        { "child index INT32_MAX", "window", accessible, "GetChildAtIndex", BusClient::with ("i", maxInt), SD_BUS_ERROR_INVALID_ARGS },
        { "child index INT32_MIN of the root", "root", accessible, "GetChildAtIndex", BusClient::with ("i", minInt), SD_BUS_ERROR_INVALID_ARGS },
        { "action name -1", "play", action, "GetName", BusClient::with ("i", -1), SD_BUS_ERROR_INVALID_ARGS },
        { "action name INT32_MAX", "play", action, "GetName", BusClient::with ("i", maxInt), SD_BUS_ERROR_INVALID_ARGS },
        { "action description INT32_MIN", "loop", action, "GetDescription", BusClient::with ("i", minInt), SD_BUS_ERROR_INVALID_ARGS },
        { "action -1 done", "play", action, "DoAction", BusClient::with ("i", -1), SD_BUS_ERROR_INVALID_ARGS },
        { "action INT32_MAX done", "loop", action, "DoAction", BusClient::with ("i", maxInt), SD_BUS_ERROR_INVALID_ARGS },
        { "selection INT32_MAX", "notes", text, "GetSelection", BusClient::with ("i", maxInt), nullptr },

        // Points
        { "contains INT32_MAX in window coordinates", "play", component, "Contains", BusClient::with ("iiu", maxInt, maxInt, 1u), nullptr, isFalse },
        { "contains INT32_MIN on the screen", "play", component, "Contains", BusClient::with ("iiu", minInt, minInt, 0u), nullptr, isFalse },
        { "contains INT32_MIN, INT32_MAX in parent coordinates", "window", component, "Contains", BusClient::with ("iiu", minInt, maxInt, 2u), nullptr, isFalse },
        { "accessible at INT32_MAX in window coordinates", "window", component, "GetAccessibleAtPoint", BusClient::with ("iiu", maxInt, 0, 1u), nullptr, isNoObject },
        { "accessible at INT32_MIN on the screen", "window", component, "GetAccessibleAtPoint", BusClient::with ("iiu", minInt, minInt, 0u), nullptr, isNoObject },
        { "accessible at INT32_MAX in an unknown coordinate type", "window", component, "GetAccessibleAtPoint", BusClient::with ("iiu", maxInt, maxInt, maxUint), nullptr, isNoObject },
        { "offset at INT32_MAX on the screen", "notes", text, "GetOffsetAtPoint", BusClient::with ("iiu", maxInt, maxInt, 0u), nullptr, isMinusOne },
        { "offset at INT32_MIN in window coordinates", "notes", text, "GetOffsetAtPoint", BusClient::with ("iiu", minInt, minInt, 1u), nullptr, isMinusOne },
        { "offset at INT32_MIN, INT32_MAX in an unknown coordinate type", "notes", text, "GetOffsetAtPoint", BusClient::with ("iiu", minInt, maxInt, 9u), nullptr, isMinusOne },
        { "extents in an unknown coordinate type", "play", component, "GetExtents", BusClient::with ("u", maxUint), nullptr, [] (Answer& a)
          {
              // 240 is the width layOut gives each widget. An unknown coordinate type may leave
              // the position in doubt, but the size must still be right.
              EXPECT_EQ (a.readRectangle().getWidth(), 240);
          } },

        // Offsets
        { "text from INT32_MIN to INT32_MAX", "notes", text, "GetText", BusClient::with ("ii", minInt, maxInt), nullptr, [] (Answer& a)
          {
              // Offsets past either end are brought back to the text, so the widest range gives
              // all 22 characters.
              EXPECT_EQ (a.readString(), "Piano keys\nsecond line");
          } },
        { "text from INT32_MAX to INT32_MIN", "notes", text, "GetText", BusClient::with ("ii", maxInt, minInt), nullptr, [] (Answer& a)
          {
              // A range whose end lies before its start gives no text; the two ends are not
              // swapped.
              EXPECT_EQ (a.readString(), "");
          } },
        { "word at INT32_MAX", "notes", text, "GetTextAtOffset", BusClient::with ("iu", maxInt, 1u), nullptr, isEmptySpan },
        { "line at INT32_MIN", "notes", text, "GetTextAtOffset", BusClient::with ("iu", minInt, 5u), nullptr, isEmptySpan },
        { "character before INT32_MAX", "notes", text, "GetTextBeforeOffset", BusClient::with ("iu", maxInt, 0u), nullptr, isEmptySpan },
        { "word after INT32_MIN", "rate", text, "GetTextAfterOffset", BusClient::with ("iu", minInt, 2u), nullptr, isEmptySpan },
        { "string at INT32_MAX by an unknown granularity", "notes", text, "GetStringAtOffset", BusClient::with ("iu", maxInt, maxUint), nullptr, isEmptySpan },
        { "character at INT32_MAX", "notes", text, "GetCharacterAtOffset", BusClient::with ("i", maxInt), nullptr, isNoCharacter },
        { "character at INT32_MIN", "notes", text, "GetCharacterAtOffset", BusClient::with ("i", minInt), nullptr, isNoCharacter },
        { "character extents at INT32_MAX", "notes", text, "GetCharacterExtents", BusClient::with ("iu", maxInt, 0u), nullptr, isEmptyExtents },
        { "character extents at INT32_MIN", "notes", text, "GetCharacterExtents", BusClient::with ("iu", minInt, 1u), nullptr, isEmptyExtents },
        { "character extents at the end", "notes", text, "GetCharacterExtents", BusClient::with ("iu", 22, 0u), nullptr, isEmptyExtents },
        { "range extents from INT32_MAX to INT32_MAX", "notes", text, "GetRangeExtents", BusClient::with ("iiu", maxInt, maxInt, 0u), nullptr, isEmptyExtents },
        { "range extents from INT32_MIN to INT32_MAX", "notes", text, "GetRangeExtents", BusClient::with ("iiu", minInt, maxInt, 2u), nullptr, [] (Answer& a)
          {
              // The range is cut to the text here as well, so it has a box, unlike the range that
              // both starts and ends at INT32_MAX.
              EXPECT_FALSE (a.readFourInts().isEmpty());
          } },
        { "attribute run at INT32_MIN", "notes", text, "GetAttributeRun", BusClient::with ("ib", minInt, 1), nullptr },

        // Wrong signatures
        { "child index as a string", "window", accessible, "GetChildAtIndex", BusClient::with ("s", "1"), SD_BUS_ERROR_INVALID_ARGS },
        { "role with an argument", "play", accessible, "GetRole", BusClient::with ("i", 1), SD_BUS_ERROR_INVALID_ARGS },
        { "action by an unsigned index", "play", action, "DoAction", BusClient::with ("u", 0u), SD_BUS_ERROR_INVALID_ARGS },
        { "position with no coordinate type", "play", component, "GetPosition", {}, SD_BUS_ERROR_INVALID_ARGS },
        { "contains with two numbers", "play", component, "Contains", BusClient::with ("ii", 1, 2), SD_BUS_ERROR_INVALID_ARGS },
        { "text with doubles", "notes", text, "GetText", BusClient::with ("dd", 0.0, 1.0), SD_BUS_ERROR_INVALID_ARGS },
        { "locale as a string", "root", application, "GetLocale", BusClient::with ("s", "en"), SD_BUS_ERROR_INVALID_ARGS },
        { "cache with an argument", quillory::atspi::cachePath, "org.a11y.atspi.Cache", "GetItems", BusClient::with ("i", 0), SD_BUS_ERROR_INVALID_ARGS },
        { "application id set to a string", "root", properties, "Set", BusClient::with ("ssv", application, "Id", "s", "7"), SD_BUS_ERROR_INVALID_ARGS },

        // Values
        { "value set to NaN", "transpose", properties, "Set", setProperty ("org.a11y.atspi.Value", "CurrentValue", nan), SD_BUS_ERROR_INVALID_ARGS },
        { "value set to infinity", "transpose", properties, "Set", setProperty ("org.a11y.atspi.Value", "CurrentValue", infinity), SD_BUS_ERROR_INVALID_ARGS },
        { "value set to minus infinity", "transpose", properties, "Set", setProperty ("org.a11y.atspi.Value", "CurrentValue", -infinity), SD_BUS_ERROR_INVALID_ARGS },
        { "read-only value set", "progress", properties, "Set", setProperty ("org.a11y.atspi.Value", "CurrentValue", 0.5), SD_BUS_ERROR_PROPERTY_READ_ONLY },
        { "read-only value set to NaN", "progress", properties, "Set", setProperty ("org.a11y.atspi.Value", "CurrentValue", nan), SD_BUS_ERROR_PROPERTY_READ_ONLY },
        { "value set to a string", "transpose", properties, "Set", BusClient::with ("ssv", "org.a11y.atspi.Value", "CurrentValue", "s", "5"), SD_BUS_ERROR_INVALID_ARGS },
        { "minimum value set", "transpose", properties, "Set", setProperty ("org.a11y.atspi.Value", "MinimumValue", 3.0), SD_BUS_ERROR_PROPERTY_READ_ONLY },

        // What is not there
        { "a path past every id", "/org/a11y/atspi/accessible/2147483647", accessible, "GetRole", {}, SD_BUS_ERROR_UNKNOWN_OBJECT },
        { "a path of id 0", "/org/a11y/atspi/accessible/0", accessible, "GetRole", {}, SD_BUS_ERROR_UNKNOWN_OBJECT },
        { "a path that is no number", "/org/a11y/atspi/accessible/play", accessible, "GetChildren", {}, SD_BUS_ERROR_UNKNOWN_OBJECT },
        { "a number past INT32_MAX", "/org/a11y/atspi/accessible/4294967297", accessible, "GetRole", {}, SD_BUS_ERROR_UNKNOWN_OBJECT },
        { "the null path", quillory::atspi::nullPath, accessible, "GetRole", {}, SD_BUS_ERROR_UNKNOWN_OBJECT },
        { "a method the interface lacks", "root", accessible, "GetEverything", {}, SD_BUS_ERROR_UNKNOWN_METHOD },
        { "text of a progress bar", "progress", text, "GetText", BusClient::with ("ii", 0, -1), SD_BUS_ERROR_UNKNOWN_METHOD },
        { "actions of a label", "rate", action, "GetActions", {}, SD_BUS_ERROR_UNKNOWN_METHOD },
        { "value of a button", "play", properties, "Get", BusClient::with ("ss", "org.a11y.atspi.Value", "CurrentValue"), SD_BUS_ERROR_UNKNOWN_PROPERTY },
        { "extents of the application", "root", component, "GetExtents", BusClient::with ("u", 0u), SD_BUS_ERROR_UNKNOWN_METHOD },
    };

    // ServedWindow is already a testing::Test, so only the parameter interface is added;
    // TestWithParam would bring in a second Test base. Each case gets a daemon, window and server
    // of its own, so what one call does cannot reach the next case.
    class BadArguments : public atspitest::ServedWindow, public testing::WithParamInterface<BadCall>
    {
    };

    std::string badCallName (const testing::TestParamInfo<BadCall>& param)
    {
        // No index is added, so descriptions must differ in their letters and digits: "child index
        // -1" becomes "childindex1", and a case called "child index 1" would clash with it.
        return juce::String (param.param.description).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString();
    }
} // namespace

// Sends the one bad request, checks its reply, then looks for harm in three places: the widgets'
// state, the server's next answer and the message loop.
TEST_P (BadArguments, AreAnsweredWithAnErrorOrNothingAndServingGoesOn)
{
    const auto& c = GetParam();
    // Only a target that begins with a slash is sent as it stands. Others are ids, which pathOf
    // turns into the path found in SetUp, or into the root's path for "root".
    const auto path = c.target[0] == '/' ? std::string (c.target) : pathOf (c.target);
    auto answer = call (path, c.interface, c.member, c.arguments);

    if (c.error != nullptr)
    {
        EXPECT_EQ (answer.errorName(), c.error);
    }
    else
    {
        // Fatal, because checkAnswer would otherwise try to read values out of an error reply.
        ASSERT_FALSE (answer.isError()) << answer.errorName();
        c.checkAnswer (answer);
    }

    // Nothing was changed, and the program still answers and still runs its window.
    EXPECT_EQ (transpose.getValue(), 0.0);
    // This is the variable the progress bar was built on, so a write through the read-only
    // property would show here.
    EXPECT_EQ (progressValue, 0.25);
    // loop starts switched on, so an action carried out in spite of its bad index would show as
    // off.
    EXPECT_TRUE (loop.getToggleState());
    // A plain request to the root, whatever the case's target was, shows that the server still
    // answers after the bad one.
    EXPECT_EQ (callOn ("root", "Accessible", "GetRole").readUint(), (std::uint32_t) quillory::atspi::Role::application);

    bool messageTaken = false;
    juce::MessageManager::callAsync ([&messageTaken]
                                     {
                                         messageTaken = true;
                                     });
    // The message posted above is taken only if the loop still runs. The wait ends as soon as the
    // flag is seen, and fails after runLoopUntil's default of 10 seconds.
    EXPECT_TRUE (atspitest::runLoopUntil ([&]
                                          {
                                              return messageTaken;
                                          }));
}

INSTANTIATE_TEST_SUITE_P (Client, BadArguments, testing::ValuesIn (badCalls), badCallName);
