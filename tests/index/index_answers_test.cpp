// `sorvanek-find --from INDEX` against the live search over the same files:
// the same bytes on stdout and stderr, the same exit status, for a table
// of keywords under every form of the search.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "index/index_engines.h"

namespace sorvanek::testing {
namespace {

// Latin, letter case, full width, kana and half width, Chinese, numbers
// and decimals, dates, logical and error values, an empty keyword (with a
// name filter), spaces, keywords shorter than a trigram, a line break, and
// one that no cell holds.
const std::vector<std::string> kKeywords = {
    "number", "NUMBER", "ｎｕｍｂｅｒ", "かたかな", "ハンカク", "abc", "你好", "公司", "3.14", "42", "5", "2024/2/29",
    "23:59", "true", "FALSE", "#div/0!", "#n/a", "", " ", "a", "中", "line one\ntwo", "line one\nline", "café",
    "row after row, out of order;", "total", "no cell holds this",
};

// The forms of the search: options and DIRs, "@" standing for the tree's root.
struct Form {
    Lines options;
    Lines directories;
};
const std::vector<Form> kForms = {
    {{"-r"}, {"@"}},
    {{}, {"@/tree"}},
    {{"-r", "--where"}, {"@/tree", "@/fixtures"}},
    {{"-r", "--every"}, {"@"}},
    {{"-r", "--json", "--every"}, {"@/tree"}},
    {{"-r", "-n", "lo", "--where"}, {"@"}},
    {{"-r", "-0"}, {"@/tree/sub", "@/tree"}},
    {{"--every"}, {"@/tree/sub/", "@/fixtures", "@/tree/sub"}},
};

class Answers : public ::testing::TestWithParam<std::tuple<std::string, std::size_t>> {
protected:
    static void SetUpTestSuite() {
        tree_ = std::make_unique<TempDirectory>();
        makeAnswerTree(*tree_);
    }
    static void TearDownTestSuite() { tree_.reset(); }

    static std::string placed(std::string argument) {
        if (argument.starts_with("@")) argument.replace(0, 1, tree_->root());
        return argument;
    }

    static inline std::unique_ptr<TempDirectory> tree_;
};

TEST_P(Answers, AreTheLiveSearchsByteForByte) {
    const auto& [engine, formAt] = GetParam();
    TestIndex index(engine);
    if (!index.available()) GTEST_SKIP() << engine << " cannot be had here";
    const WatchedOutcome built = runFind({"--index", index.location(), "-s", tree_->root()});
    ASSERT_EQ(built.status, 0) << built.err;

    const Form& form = kForms[formAt];
    for (const std::string& keyword : kKeywords) {
        Lines arguments = form.options;
        // A blank keyword is refused without a name filter.
        if (keyword.empty() || keyword == " ") arguments.insert(arguments.end(), {"-n", "xls"});
        arguments.insert(arguments.end(), {"--", keyword});
        for (const std::string& directory : form.directories) arguments.push_back(placed(directory));
        Lines fromIndex = {"--from", index.location()};
        fromIndex.insert(fromIndex.end(), arguments.begin(), arguments.end());

        const WatchedOutcome expected = runFind(arguments);
        const WatchedOutcome answered = runFind(fromIndex);
        std::string shown;
        for (const std::string& argument : arguments) shown += "[" + argument + "] ";
        EXPECT_EQ(answered.out, expected.out) << shown;
        EXPECT_EQ(answered.err, expected.err) << shown;
        EXPECT_EQ(answered.status, expected.status) << shown;
    }
}

INSTANTIATE_TEST_SUITE_P(EnginesAndForms, Answers,
                         ::testing::Combine(::testing::ValuesIn(indexEngines()), ::testing::Range(std::size_t{0}, kForms.size())),
                         [](const auto& param) {
                             return std::get<0>(param.param) + "_form" + std::to_string(std::get<1>(param.param));
                         });

}  // namespace
}  // namespace sorvanek::testing
