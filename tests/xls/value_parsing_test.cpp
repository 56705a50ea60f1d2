/*
 * Checks the parsers that turn text into values: ISO dates and durations into counts of days,
 * numbers into doubles, error names into their codes. Dates make a round trip, parsed to a serial
 * and written out again by appendDateText, so the table holds readable dates and no serials.
 * Malformed input has to give no value at all.
 */
#include "xls/value_parsing.h"

#include <gtest/gtest.h>

#include <string>

#include "xls/date_text.h"

namespace sorvanek::xls {
namespace {

// The two failures read differently, "none" for text that was not parsed and "serial" with the
// number for a serial without a date text, so a failed comparison shows which half went wrong.
std::string dateText(std::string_view iso, bool date1904 = false) {
    const std::optional<double> serial = dateSerialFromIso(iso, date1904);
    if (!serial) return "none";
    std::string out;
    if (!appendDateText(*serial, date1904, out)) return "serial " + std::to_string(*serial);
    return out;
}

// Serials as the spreadsheet application counts them, the leap day of 1900
// that never was included, read back by the BIFF date text.
TEST(ValueParsing, IsoDatesBecomeTheSerialsOfTheirDay) {
    const struct {
        std::string_view iso;
        bool date1904;
        std::string text;
    } cases[] = {
        {"2024-02-29", false, "2024/2/29"},
        {"2023-12-31T23:59:59", false, "2023/12/31 23:59:59"},
        {"2020-01-01T12:00:00.6Z", false, "2020/1/1 12:00:01"},
        {"1900-01-01", false, "1900/1/1"},
        {"1900-02-28", false, "1900/2/28"},
        {"1900-03-01", false, "1900/3/1"},
        {"1899-12-31T13:45:30", false, "13:45:30"},
        {"1904-01-01T06:00:00", true, "1904/1/1 6:00:00"},
        {"2024-02-29", true, "2024/2/29"},
        {"1899-12-29", false, "none"},
        {"2023-02-29", false, "none"},
        {"2024-13-01", false, "none"},
        {"24-01-01", false, "none"},
        {"2024-01-01X", false, "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(dateText(c.iso, c.date1904), c.text) << c.iso;
}

TEST(ValueParsing, NumbersDurationsAndErrors) {
    EXPECT_EQ(parseNumber(" -1.5E-07 "), -1.5e-07);
    EXPECT_EQ(parseNumber("+42"), 42.0);
    EXPECT_FALSE(parseNumber("1,5"));
    EXPECT_FALSE(parseNumber(""));
    EXPECT_FALSE(parseNumber("inf"));

    // The unit is days: 13:45:30 is 49530 of 86400 seconds, about 0.573.
    EXPECT_DOUBLE_EQ(*daysFromIsoDuration("PT13H45M30S"), (13 * 3600 + 45 * 60 + 30) / 86400.0);
    EXPECT_DOUBLE_EQ(*daysFromIsoDuration("P1DT12H"), 1.5);
    EXPECT_FALSE(daysFromIsoDuration("13:45"));
    EXPECT_FALSE(daysFromIsoDuration("PT5X"));

    EXPECT_EQ(errorCodeFromText("#DIV/0!"), 0x07);
    EXPECT_EQ(errorCodeFromText("#N/A"), 0x2A);
    EXPECT_FALSE(errorCodeFromText("#SPILL!"));
}

}  // namespace
}  // namespace sorvanek::xls
