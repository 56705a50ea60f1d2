// The status line cut to the columns of a terminal or a console: which head
// and tail of the text are kept.
#include <gtest/gtest.h>

#include <string>

#include "find_status_fit.h"

namespace sorvanek::app {
namespace {

TEST(StatusFit, KeepsTheHeadAndTheTail) {
    const struct {
        std::string text;
        std::size_t columns;
        std::string fitted;
    } cases[] = {
        {"short", 10, "short"},
        {"", 0, ""},
        {"abcdefghijklmnop", 10, "abc…klmnop"},
        {"正在查阅文件：C:\\a\\b.xls", 16, "正在…C:\\a\\b.xls"},
        {"中文中文", 8, "中文中文"},
        {"中文中文", 7, "中…中文"},
        {"e\xCC\x81t\xC3\xA9", 3, "e\xCC\x81t\xC3\xA9"},
        {"tab\there\x01", 20, "tab?here?"},
        {"bad \xFF byte", 20, "bad ? byte"},
        {"abc", 2, "…c"},
        {"anything", 1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fitToColumns(c.text, c.columns), c.fitted) << c.text;
}

}  // namespace
}  // namespace sorvanek::app
