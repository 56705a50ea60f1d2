/*
 * Checks that faults differing only in their numbers are merged into one line with a count, while
 * different faults keep lines of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "find_fault_kinds.h"

namespace sorvanek::app {
namespace {

TEST(FaultKinds, TheSameFaultElsewhereIsToldOnceWithItsCount) {
    FaultKinds kinds;
    const auto damaged = [](const char* context) { return xls::makeError(xls::ErrorKind::Damaged, context); };
    kinds.add(damaged("sheet 1, record 0x00FD at 0x988: string index 17 out of range (the table holds 15)"));
    kinds.add(damaged("sheet 1, record 0x0204 at 0x9A0: short text cell record"));
    // Differs from the first fault only in sheet, offset and index, so it is counted with that
    // one.
    kinds.add(damaged("sheet 2, record 0x00FD at 0x1A2B: string index 9000 out of range (the table holds 15)"));
    kinds.add(damaged("sheet 3, record 0x00FD at 0xFF00: string index 20 out of range (the table holds 15)"));
    kinds.add(damaged("sheet 3: the sheet's stream ends before its EOF record"));

    // Kinds stand in the order of their first appearance, each worded as its first fault; three
    // alike give "2 more".
    EXPECT_EQ(kinds.lines(),
              (std::vector<std::string>{
                  "damaged: sheet 1, record 0x00FD at 0x988: string index 17 out of range (the table holds 15) "
                  "(and 2 more like it)",
                  "damaged: sheet 1, record 0x0204 at 0x9A0: short text cell record",
                  "damaged: sheet 3: the sheet's stream ends before its EOF record"}));
    EXPECT_TRUE(FaultKinds().empty());
}

}  // namespace
}  // namespace sorvanek::app
