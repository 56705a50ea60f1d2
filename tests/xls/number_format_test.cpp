/*
 * Checks both ways of telling that a cell's number is a date: by built-in format index, and by the
 * codes in a format string.
 */
#include "xls/number_format.h"

#include <gtest/gtest.h>

namespace sorvanek::xls {
namespace {

TEST(NumberFormatTest, BuiltInDateFormats) {
    for (std::uint16_t index = 0; index < 200; ++index) {
        // Running through all indexes below 200 also tests the neighbours of the four ranges, such
        // as 13, 23 and 59.
        const bool date = (index >= 14 && index <= 22) || (index >= 27 && index <= 36) ||
                          (index >= 45 && index <= 47) || (index >= 50 && index <= 58);
        EXPECT_EQ(isBuiltInDateFormat(index), date) << index;
    }
}

struct FormatCase {
    const char* format;
    bool date;
};

TEST(NumberFormatTest, DateCodesOutsideQuotesBracketsAndEscapes) {
    // Brackets hide their content unless it is an elapsed-time code: [h] is a date, [Red] is not
    // despite its d. A backslash, underscore or asterisk hides the next character.
    const FormatCase cases[] = {
        {"General", false},
        {"0.00", false},
        {"#,##0.00_);[Red](#,##0.00)", false},
        {"0.00E+00", false},
        {"@", false},
        {"0%", false},
        {"yyyy-mm-dd", true},
        {"d/m/yy", true},
        {"mmm", true},
        {"h:mm AM/PM", true},
        {"mm:ss.0", true},
        {"[h]:mm:ss", true},
        {"[h]", true},
        {"[mm]", true},
        {"[SS]", true},
        {"[$-409]mmmm d, yyyy", true},
        {"[$-F800]", false},
        {"[Red]0.00", false},
        {"[DBNum1]General", false},
        {"[>=100]0;0.0", false},
        {"0 \"days\"", false},
        {"0.0\" hrs\"", false},
        {"yyyy\"年\"m\"月\"d\"日\"", true},
        {"0\\h", false},
        {"\\d\\a\\y 0", false},
        {"#,##0_m", false},
        {"*s0", false},
        {"\"unclosed d", false},
        {"[unclosed h", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isDateFormatString(c.format), c.date) << c.format;
    }
}

}  // namespace
}  // namespace sorvanek::xls
