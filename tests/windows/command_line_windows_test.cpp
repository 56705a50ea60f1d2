// The command line's Windows side: arguments split as the C runtime splits
// them, taken from the wide command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "find_arguments_windows.h"

namespace sorvanek::app {
namespace {

using Arguments = std::vector<std::string>;

// An odd backslash before a quote makes the quote literal, so \" in the fifth case leaves the
// quoting open and y joins the argument. A doubled one, as in the sixth, gives one backslash and
// the quote closes. The last case turns a surrogate pair into one four-byte UTF-8 sequence.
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

// Utf8Arguments takes no input here: it reads the test program's own command line, so the first
// value must hold that program's name.
TEST(CommandLine, ArgumentsEndWithANullPointer) {
    Utf8Arguments arguments;
    ASSERT_GE(arguments.count(), 1);
    EXPECT_EQ(arguments.values()[arguments.count()], nullptr);
    EXPECT_NE(std::string(arguments.values()[0]).find("windows_tests"), std::string::npos);
}

}  // namespace
}  // namespace sorvanek::app
