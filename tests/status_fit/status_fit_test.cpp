// The status line cut to the columns of a terminal or a console: what each
// character takes, and which head and tail of the text are kept.
#include <gtest/gtest.h>

#include <string>

#include "find_status_fit.h"
#include "find_text_columns.h"

namespace sorvanek::app {
namespace {

TEST(TextColumns, ColumnsOfCharacters) {
    const struct {
        char32_t codePoint;
        std::size_t columns;
    } cases[] = {
        {U'a', 1}, {U'é', 1}, {U'中', 2}, {U'。', 2}, {U'Ａ', 2}, {U'ｶ', 1}, {U'한', 2}, {0x0301, 0}, {0x20000, 2},
        {0x0E31, 0}, {0x093F, 1}, {0x1F680, 2}, {0x10FFFF, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(columnsOf(c.codePoint), c.columns) << static_cast<unsigned>(c.codePoint);
}

TEST(TextColumns, InvisibleControls) {
    const struct {
        char32_t codePoint;
        bool invisible;
    } cases[] = {
        {0x00, true}, {U'\t', true}, {0x1F, true},  {U' ', false},   {0x7F, true},   {0x9F, true},
        {0xA0, false}, {0x200B, true}, {0x2028, true}, {0xFEFF, true}, {U'中', false}, {0xE0001, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isInvisibleControl(c.codePoint), c.invisible) << static_cast<unsigned>(c.codePoint);
    }
}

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
