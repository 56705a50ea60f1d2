// sorvanek-find under the user's locale: under a Chinese one its refusals and
// its status line are the window's own texts, under any other English; what
// it writes of the workbooks is the same under every locale.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "find_options.h"
#include "frontend/window_texts.h"
#include "support/fixtures.h"
#include "support/watched_run_posix.h"

namespace {

using Strings = std::vector<std::string>;
using Outcome = sorvanek::testing::WatchedOutcome;

// Runs the program with `arguments` in an environment of `variables` alone
// and LOCPATH, where the test's locales are, so that the locale of the
// machine running the tests does not count. The sanitizers' settings of the
// test's own environment go along: they are no part of the locale, and a
// sanitizer build's program needs its suppressions. With `onTerminal`,
// stderr is a terminal, where the status line is drawn.
Outcome runFind(const Strings& variables, const Strings& arguments, bool onTerminal = false) {
    Strings environment = {std::string("LOCPATH=") + SORVANEK_TEST_LOCPATH};
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    return sorvanek::testing::runWatched(SORVANEK_FIND, arguments,
                                         {{}, static_cast<unsigned short>(onTerminal ? 200 : 0), environment, {}, {}});
}

const std::string kNoCriteria(sorvanek::frontend::kNoCriteria);
const std::string kNoScope(sorvanek::frontend::kNoScope);
// The fixtures' directory, searched flat; it ends with "/".
const std::string kFixtures = sorvanek::testing::fixturePath("");

struct RefusalCase {
    const char* name;
    Strings variables;
    Strings arguments;
    std::string err;
};

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, IsSaidInTheUsersLanguage) {
    const RefusalCase& c = GetParam();
    const Outcome outcome = runFind(c.variables, c.arguments);
    EXPECT_EQ(outcome.err, "sorvanek-find: " + c.err + std::string(sorvanek::app::usageText()));
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.status, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, Refusal,
    ::testing::Values(
        RefusalCase{"ChineseNoCriteria", {"LC_ALL=zh_CN.UTF-8"}, {"", kFixtures}, kNoCriteria + "\n"},
        RefusalCase{"ChineseNoScope", {"LANG=zh_CN.UTF-8"}, {"number"}, kNoScope + "\n"},
        RefusalCase{"ChineseMessagesAlone", {"LANG=C", "LC_MESSAGES=zh_CN.UTF-8"}, {"number"}, kNoScope + "\n"},
        RefusalCase{"LcAllOverridesLang", {"LANG=zh_CN.UTF-8", "LC_ALL=C"}, {"number"},
                    "Please choose a directory to search.\n"},
        // gettext looks at LANGUAGE only under a locale other than C.
        RefusalCase{"LanguageAloneUnderC", {"LANGUAGE=zh_CN"}, {"", kFixtures},
                    "Please enter a keyword or a name filter.\n"},
        RefusalCase{"NoCatalogForGerman", {"LANG=de_DE.UTF-8"}, {"", kFixtures},
                    "Please enter a keyword or a name filter.\n"},
        RefusalCase{"NoLocaleAtAll", {}, {"number"}, "Please choose a directory to search.\n"},
        RefusalCase{"LocaleNotOnTheMachine", {"LANG=xx_XX.UTF-8"}, {"number"},
                    "Please choose a directory to search.\n"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(StatusLine, IsTheWindowsUnderAChineseLocaleAndEnglishOtherwise) {
    const Strings arguments = {"no such text anywhere", kFixtures};
    const Outcome chinese = runFind({"LANG=zh_CN.UTF-8"}, arguments, true);
    EXPECT_NE(chinese.err.find(std::string(sorvanek::frontend::kExamining) + kFixtures + "lo-biff8.xls"),
              std::string::npos)
        << chinese.err;
    EXPECT_EQ(chinese.status, 1);

    const Outcome english = runFind({"LANG=de_DE.UTF-8"}, arguments, true);
    EXPECT_NE(english.err.find("Examining file: " + kFixtures + "lo-biff8.xls"), std::string::npos) << english.err;
    EXPECT_EQ(english.status, 1);
}

// The system's own words for `error` under `locale`, in UTF-8, as the C
// library's catalog on this machine has them (English where it has none).
std::string systemReason(const char* locale, int error) {
    setenv("LOCPATH", SORVANEK_TEST_LOCPATH, 1);
    const locale_t chosen = newlocale(LC_ALL_MASK, locale, nullptr);
    EXPECT_NE(chosen, locale_t{}) << locale;
    if (chosen == locale_t{}) return {};
    std::string reason = strerror_l(error, chosen);
    freelocale(chosen);
    return reason;
}

// Under a locale that sets the messages alone the character type stays C;
// the system's reasons are still written in full, in UTF-8.
TEST(SystemReason, IsWrittenInTheUsersLanguageInUtf8) {
    const std::string missing = "/nonexistent directory of sorvanek";
    for (const char* locale : {"zh_CN.UTF-8", "de_DE.UTF-8"}) {
        const std::string reason = systemReason(locale, ENOENT);
        const std::string language = std::string("LANG=") + locale;
        const Outcome search = runFind({language}, {"number", missing});
        EXPECT_EQ(search.err, "sorvanek-find: " + missing + ": " + reason + "\n") << locale;
        EXPECT_EQ(search.status, 2) << locale;
        const Outcome cells = runFind({language}, {"--cells", missing + "/book.xls"});
        EXPECT_NE(cells.err.find(reason), std::string::npos) << cells.err;
        EXPECT_EQ(cells.err.find('?'), std::string::npos) << cells.err;
    }
}

// Only the messages follow the locale: a German one would write 3,14159 if
// the numbers did too.
TEST(Cells, AreWrittenTheSameUnderEveryLocale) {
    const Strings arguments = {"--cells", kFixtures + "xlwt-basic.xls"};
    const Outcome plain = runFind({}, arguments);
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_NE(plain.out.find("3.14159"), std::string::npos);
    for (const char* locale : {"LC_ALL=de_DE.UTF-8", "LC_ALL=zh_CN.UTF-8"}) {
        const Outcome localized = runFind({locale}, arguments);
        EXPECT_EQ(localized.out, plain.out) << locale;
        EXPECT_EQ(localized.status, 0) << locale;
    }
}

}  // namespace
