#pragma once

#include <string>
#include <string_view>

#include "support/fixtures.h"

namespace sorvanek::search::testing {

using sorvanek::testing::fixtureBytes;
using sorvanek::testing::fixturePath;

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
