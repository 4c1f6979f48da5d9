// Object paths as clients send them, to the object they name and back.

#include <quillory_atspi/bus/ObjectPaths.h>

#include <gtest/gtest.h>

#include <limits>

namespace
{
    // path may be nullptr, which is a case of its own; the printer and the name function below
    // both test for it before they use it.
    struct PathCase
    {
        const char* path;
        quillory::atspi::ObjectId id;
    };

    std::ostream& operator<< (std::ostream& out, const PathCase& c) { return out << (c.path != nullptr ? c.path : "nullptr"); }

    class ObjectPath : public testing::TestWithParam<PathCase>
    {
    };

    // The index keeps the names unique, since different paths can reduce to the same letters:
    // ".../42" gives "Path2_orga11yatspiaccessible42" and ".../+42" gives
    // "Path10_orga11yatspiaccessible42".
    std::string pathCaseName (const testing::TestParamInfo<PathCase>& param)
    {
        const auto path = param.param.path != nullptr ? juce::String (param.param.path) : juce::String ("nullptr");
        return "Path" + std::to_string (param.index) + "_" + path.retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789").toStdString();
    }

    // Paired below with the path ending in 2147483647, so the table also pins the range of
    // ObjectId; the path one higher must name nothing.
    constexpr auto maxId = std::numeric_limits<quillory::atspi::ObjectId>::max();

    // A number counts only in the one form without sign, leading zero, space or trailing
    // character, so no two paths name the same object. The overlong numbers guard against
    // wrapping: 99999999999 cut to 32 bits is 1215752191, which would look like a good id.
    const PathCase pathCases[] = {
        { "/org/a11y/atspi/accessible/root", quillory::atspi::applicationId },
        { "/org/a11y/atspi/accessible/1", 1 },
        { "/org/a11y/atspi/accessible/42", 42 },
        { "/org/a11y/atspi/accessible/2147483647", maxId },
        { "", quillory::atspi::noObject },
        { nullptr, quillory::atspi::noObject },
        { "/", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible/", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible/42/", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible/+42", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible/-1", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible/0", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible/042", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible/4a", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible/x", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible/ 4", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible/2147483648", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible/99999999999", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible/99999999999999999999999", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible/rootx", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible/root/1", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible/1/2", quillory::atspi::noObject },
        { "/org/a11y/atspi/null", quillory::atspi::noObject },
        { "/org/a11y/atspi/cache", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessiblex/1", quillory::atspi::noObject },
        { "org/a11y/atspi/accessible/1", quillory::atspi::noObject },
        { "/org/a11y/atspi/accessible//1", quillory::atspi::noObject },
    };
} // namespace

TEST_P (ObjectPath, NamesItsObjectOrNone)
{
    EXPECT_EQ (quillory::atspi::idOfPath (GetParam().path), GetParam().id);
}

INSTANTIATE_TEST_SUITE_P (Bus, ObjectPath, testing::ValuesIn (pathCases), pathCaseName);

TEST (ObjectPaths, EveryIdComesBackFromItsPath)
{
    // The ids lie at both ends of the range and where the number gains a digit, as from 9 to 10
    // and 99 to 100.
    for (quillory::atspi::ObjectId id : { 0, 1, 9, 10, 99, 100, 65535, 1000000, maxId - 1, maxId })
        EXPECT_EQ (quillory::atspi::idOfPath (quillory::atspi::pathOf (id).c_str()), id) << id;

    EXPECT_EQ (quillory::atspi::pathOf (quillory::atspi::applicationId), quillory::atspi::rootPath);
}
