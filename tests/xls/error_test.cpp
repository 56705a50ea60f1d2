/*
 * Pins the full text of message(): wording for the kind, a colon, then the context; an Encrypted
 * error without context still reads as a complete phrase.
 */
#include "sorvanek/xls/error.h"

#include <gtest/gtest.h>

namespace sorvanek::xls {
namespace {

TEST(ErrorTest, MessageNamesKindAndContext) {
    EXPECT_EQ(makeError(ErrorKind::Encrypted, "").message(), "cannot be examined: encrypted");
    EXPECT_EQ(makeError(ErrorKind::NotWorkbook, "zip archive").message(), "not a workbook: zip archive");
    EXPECT_EQ(makeError(ErrorKind::Damaged, "sheet 2, record 0x00FD at 0x1A2B").message(),
              "damaged: sheet 2, record 0x00FD at 0x1A2B");
}

}  // namespace
}  // namespace sorvanek::xls
