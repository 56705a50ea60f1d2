#pragma once

#include <string>
#include <string_view>

namespace sorvanek::search::testing {

// The path of a workbook fixture under tests/fixtures, and its bytes (empty
// when it cannot be read, which the tests then report).
std::string fixturePath(std::string_view name);
std::string fixtureBytes(std::string_view name);

// File contents for runs on the in-memory file system, as the probe sees
// them with the keyword kKeyword.
inline constexpr std::string_view kKeyword = "n";
// lo-biff8.xls: its first cell, A1 "number", matches; the probe yields not once.
const std::string& matchAtFirstCell();
// xlwt-basic.xls: A2 "line one" matches after A1, B1 and the end of row 1.
const std::string& matchAfterThreeYields();
// No workbook at all: no match, no yield.
const std::string& noWorkbook();

}  // namespace sorvanek::search::testing
