// Object paths as clients send them, to the object they name and back.

#include <quillory_atspi/bus/ObjectPaths.h>

#include <gtest/gtest.h>

#include <limits>

namespace
{
    // A path as it arrives, which may be null, and the id it must give; noObject marks a path that
    // has to be refused.
    struct PathCase
    {
        const char* path;
        atspi::ObjectId id;
    };

    // GoogleTest prints a failing parameter through this operator. Streaming a null char pointer
    // is undefined, so the null case is written as a word.
    std::ostream& operator<< (std::ostream& out, const PathCase& c) { return out << (c.path != nullptr ? c.path : "nullptr"); }

    class ObjectPath : public testing::TestWithParam<PathCase>
    {
    };

    // Test names may hold only letters, digits and underscores, so the rest of the path is
    // dropped. That makes different paths look alike: those ending in /42 and /42/ both leave
    // orga11yatspiaccessible42. The index keeps them apart, as Path2_ and Path9_.
    std::string testNameOf (const testing::TestParamInfo<PathCase>& param)
    {
        const auto path = param.param.path != nullptr ? juce::String (param.param.path) : juce::String ("nullptr");
        return "Path" + std::to_string (param.index) + "_" + path.retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789").toStdString();
    }

    constexpr auto maxId = std::numeric_limits<atspi::ObjectId>::max();

    // An id has exactly one accepted spelling: a sign, a leading zero, a blank or anything after
    // the digits makes the path name nothing. The numbers too large step over successive limits:
    // 2147483648 is one above maxId, 99999999999 no longer fits 32 bits, and the longest does not
    // fit 64, so a parser that wraps round at any of these widths is caught.
    const PathCase pathCases[] = {
        { "/org/a11y/atspi/accessible/root", atspi::applicationId },
        { "/org/a11y/atspi/accessible/1", 1 },
        { "/org/a11y/atspi/accessible/42", 42 },
        { "/org/a11y/atspi/accessible/2147483647", maxId },
        { "", atspi::noObject },
        { nullptr, atspi::noObject },
        { "/", atspi::noObject },
        { "/org/a11y/atspi/accessible", atspi::noObject },
        { "/org/a11y/atspi/accessible/", atspi::noObject },
        { "/org/a11y/atspi/accessible/42/", atspi::noObject },
        { "/org/a11y/atspi/accessible/+42", atspi::noObject },
        { "/org/a11y/atspi/accessible/-1", atspi::noObject },
        { "/org/a11y/atspi/accessible/0", atspi::noObject },
        { "/org/a11y/atspi/accessible/042", atspi::noObject },
        { "/org/a11y/atspi/accessible/4a", atspi::noObject },
        { "/org/a11y/atspi/accessible/x", atspi::noObject },
        { "/org/a11y/atspi/accessible/ 4", atspi::noObject },
        { "/org/a11y/atspi/accessible/2147483648", atspi::noObject },
        { "/org/a11y/atspi/accessible/99999999999", atspi::noObject },
        { "/org/a11y/atspi/accessible/99999999999999999999999", atspi::noObject },
        { "/org/a11y/atspi/accessible/rootx", atspi::noObject },
        { "/org/a11y/atspi/accessible/root/1", atspi::noObject },
        { "/org/a11y/atspi/accessible/1/2", atspi::noObject },
        { "/org/a11y/atspi/null", atspi::noObject },
        { "/org/a11y/atspi/cache", atspi::noObject },
        { "/org/a11y/atspi/accessiblex/1", atspi::noObject },
        { "org/a11y/atspi/accessible/1", atspi::noObject },
        { "/org/a11y/atspi/accessible//1", atspi::noObject },
    };
} // namespace

TEST_P (ObjectPath, NamesItsObjectOrNone)
{
    EXPECT_EQ (atspi::idOfPath (GetParam().path), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P (Bus, ObjectPath, testing::ValuesIn (pathCases), testNameOf);

TEST (ObjectPaths, EveryIdComesBackFromItsPath)
{
    // The values sit where the number of digits changes, such as 9 and 10 or 99 and 100, and at
    // the top of the range. The id is streamed because a failure in a loop would not otherwise
    // show which one it was.
    for (atspi::ObjectId id : { 0, 1, 9, 10, 99, 100, 65535, 1000000, maxId - 1, maxId })
        EXPECT_EQ (atspi::idOfPath (atspi::pathOf (id).c_str()), id) << id;

    // The round trip would also pass if both functions agreed on a wrong spelling, so the
    // application's path is compared with the constant itself.
    EXPECT_EQ (atspi::pathOf (atspi::applicationId), atspi::rootPath);
}
