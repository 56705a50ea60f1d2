// The command line's Windows side: arguments split as the C runtime splits
// them, taken from the wide command line; console text cut to the console's
// cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "find_arguments_windows.h"
#include "find_console_text_windows.h"

namespace sorvanek::app {
namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLine, SplitsAsTheRuntimeDoes) {
    const struct {
        std::wstring line;
        Arguments arguments;
    } cases[] = {
        {L"find.exe", {"find.exe"}},
        {L"find.exe -r key C:\\data", {"find.exe", "-r", "key", "C:\\data"}},
        {L"find.exe   a\t b  ", {"find.exe", "a", "b"}},
        {L"\"C:\\Program Files\\find.exe\" x", {"C:\\Program Files\\find.exe", "x"}},
        {L"C:\\dir\\find.exe \"C:\\My Data\\\" y", {"C:\\dir\\find.exe", "C:\\My Data\" y"}},
        {L"f \"C:\\My Data\\\\\" y", {"f", "C:\\My Data\\", "y"}},
        {L"f a\\\\\\\"b c\\d", {"f", "a\\\"b", "c\\d"}},
        {L"f \"\" x", {"f", "", "x"}},
        {L"f \"a\"\"b\"", {"f", "a\"b"}},
        {L"f a\"b c\"d", {"f", "ab cd"}},
        {L"find \x62A5\x8868 D:\\\x76EE\x5F55", {"find", "报表", "D:\\目录"}},
        {L"find \xD83D\xDE00", {"find", "\xF0\x9F\x98\x80"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.arguments);
}

TEST(CommandLine, ArgumentsEndWithANullPointer) {
    Utf8Arguments arguments;
    ASSERT_GE(arguments.count(), 1);
    EXPECT_EQ(arguments.values()[arguments.count()], nullptr);
    EXPECT_NE(std::string(arguments.values()[0]).find("windows_tests"), std::string::npos);
}

TEST(ConsoleText, CellsOfCharacters) {
    const struct {
        char32_t codePoint;
        std::size_t cells;
    } cases[] = {
        {U'a', 1}, {U'é', 1}, {U'中', 2}, {U'。', 2}, {U'Ａ', 2}, {U'ｶ', 1}, {U'한', 2}, {0x0301, 0}, {0x20000, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(cellsOf(c.codePoint), c.cells) << static_cast<unsigned>(c.codePoint);
}

TEST(ConsoleText, FittedToCellsKeepsTheHeadAndTheTail) {
    const struct {
        std::string text;
        std::size_t limit;
        std::string fitted;
    } cases[] = {
        {"short", 10, "short"},
        {"abcdefghijklmnop", 10, "abc…klmnop"},
        {"正在查阅文件：C:\\a\\b.xls", 16, "正在…C:\\a\\b.xls"},
        {"中文中文", 8, "中文中文"},
        {"中文中文", 7, "中…中文"},
        {"tab\there\x01", 20, "tab?here?"},
        {"bad \xFF byte", 20, "bad ? byte"},
        {"anything", 1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fittedToCells(c.text, c.limit), c.fitted) << c.text;
}

}  // namespace
}  // namespace sorvanek::app
