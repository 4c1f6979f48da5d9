/*
 * Checks which locale is read from the environment for a given category number. Each case sets up
 * its variables through LocaleVariables, asks once and compares. LC_ALL goes before the category's
 * own variable, that before LANG, and "C" is the answer when none gives a usable name.
 */
#include "LocaleVariables.h"

#include <quillory_atspi/environment/ProcessEnvironment.h>

#include <gtest/gtest.h>

namespace
{
    struct LocaleCase
    {
        const char* name;
        std::map<std::string, std::string> environment;
        // Selects the category: 5 reads LC_TIME, while 0 and the unknown 99 read LC_MESSAGES.
        unsigned int lctype;
        const char* locale;
    };

    const LocaleCase localeCases[] = {
        { "NothingSetIsC", {}, 0, "C" },
        { "LangAlone", { { "LANG", "de_DE.UTF-8" } }, 0, "de_DE.UTF-8" },
        { "TheCategoryOverLang", { { "LANG", "de_DE.UTF-8" }, { "LC_MESSAGES", "fr_FR.UTF-8" } }, 0, "fr_FR.UTF-8" },
        { "LcAllOverEverything", { { "LANG", "de_DE.UTF-8" }, { "LC_MESSAGES", "fr_FR.UTF-8" }, { "LC_ALL", "pt_BR.UTF-8" } }, 0, "pt_BR.UTF-8" },
        { "AnEmptyValueCountsAsUnset", { { "LC_ALL", "" }, { "LANG", "nb_NO.UTF-8" } }, 0, "nb_NO.UTF-8" },
        { "EachTypeReadsItsOwnCategory", { { "LANG", "en_GB.UTF-8" }, { "LC_TIME", "sv_SE.UTF-8" } }, 5, "sv_SE.UTF-8" },
        { "AnotherCategoryIsNotMessages", { { "LANG", "en_GB.UTF-8" }, { "LC_TIME", "sv_SE.UTF-8" } }, 0, "en_GB.UTF-8" },
        { "AnUnknownTypeIsMessages", { { "LC_MESSAGES", "it_IT@euro" } }, 99, "it_IT@euro" },
        { "APathIsNoLocale", { { "LANG", "/tmp/../etc/passwd" } }, 0, "C" },
        { "BytesThatAreNotUtf8AreNoLocale", { { "LANG", "de_DE.\xff\xfe" } }, 0, "C" },
    };

    class LocaleFromEnvironment : public testing::TestWithParam<LocaleCase>
    {
    };

    std::string localeCaseName (const testing::TestParamInfo<LocaleCase>& info)
    {
        return info.param.name;
    }
} // namespace

TEST_P (LocaleFromEnvironment, IsWhatSetlocaleWouldTakeFromIt)
{
    const auto& locale = GetParam();
    // Has to be a named object: a temporary would put the old environment back before the locale
    // is read.
    const atspitest::LocaleVariables variables (locale.environment);

    EXPECT_EQ (quillory::atspi::localeFromEnvironment (locale.lctype), locale.locale);
}

INSTANTIATE_TEST_SUITE_P (Environment, LocaleFromEnvironment, testing::ValuesIn (localeCases), localeCaseName);
