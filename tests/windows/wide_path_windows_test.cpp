// Long paths get the extended-length prefix, made absolute and with "/" and
// ".." resolved; other paths are passed on as they are.
#include "sorvanek/xls/wide_path_windows.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvanek::xls {
namespace {

TEST(WidePath, OnlyLongPathsGetTheExtendedPrefix) {
    const std::string longTail = std::string(300, 'x') + "\\file.xls";
    const struct {
        std::string path;
        std::wstring expected;
    } cases[] = {
        {"C:\\data\\报表.xls", L"C:\\data\\\x62A5\x8868.xls"},
        {"C:/data/file.xls", L"C:/data/file.xls"},
        {"C:\\" + longTail, L"\\\\?\\C:\\" + std::wstring(300, L'x') + L"\\file.xls"},
        {"C:/" + std::string(300, 'x') + "/file.xls", L"\\\\?\\C:\\" + std::wstring(300, L'x') + L"\\file.xls"},
        {"C:\\a\\..\\" + longTail, L"\\\\?\\C:\\" + std::wstring(300, L'x') + L"\\file.xls"},
        {"\\\\server\\share\\" + longTail, L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L'x') + L"\\file.xls"},
        {"\\\\?\\C:\\" + longTail, L"\\\\?\\C:\\" + std::wstring(300, L'x') + L"\\file.xls"},
    };
    for (const auto& c : cases) EXPECT_EQ(widePath(c.path), c.expected) << c.path;
}

}  // namespace
}  // namespace sorvanek::xls
