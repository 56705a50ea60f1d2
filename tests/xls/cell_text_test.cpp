/*
 * Checks the text that cellText and appendCellText give for the kinds of cell value: numbers,
 * dates in the 1900 and 1904 systems, booleans, errors and text. Small builders fill a Cell by
 * hand, and tables pair it with the exact text wanted. For numbers a second test compares a large
 * generated set with what snprintf writes, since the two must agree digit for digit.
 */
#include "sorvanek/xls/cell.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace sorvanek::xls {
namespace {

Cell numberCell(double value) {
    Cell cell;
    cell.kind = CellKind::Number;
    cell.number = value;
    return cell;
}

// The serial goes into the same field as a plain number, so a date that names no day can still be
// written as one.
Cell dateCell(double serial, bool date1904) {
    Cell cell;
    cell.kind = CellKind::Date;
    cell.number = serial;
    cell.date1904 = date1904;
    return cell;
}

struct NumberCase {
    double value;
    const char* text;
};

TEST(CellTextTest, NumbersAsPercent15G) {
    // The exponent form starts at 1E+15, where 15 digits end above the units, and below 0.0001.
    // Trailing zeros are dropped, so 0.1 + 0.2, which is 0.30000000000000004, becomes 0.3.
    const NumberCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-42, "-42"},
        {999999999999999, "999999999999999"},
        {1e15, "1E+15"},
        {-1e15, "-1E+15"},
        {1e20, "1E+20"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {9007199254740992.0, "9.00719925474099E+15"},
        {123456789012345.6, "123456789012346"},
        {1.5e-7, "1.5E-07"},
        {1e-5, "1E-05"},
        {0.0001, "0.0001"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {-1234.5, "-1234.5"},
        {103536.17815076, "103536.17815076"},
        // 15 digits of the exact binary value, not of the shortest decimal.
        {0.0213710843520361, "0.0213710843520361"},
        {5e-324, "4.94065645841247E-324"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cellText(numberCell(c.value)), c.text) << c.value;
    }
}

struct DateCase {
    double serial;
    bool date1904;
    const char* text;
};

// The longest result, such as "-1.79769313486232E+308", has 22 characters, so the buffer never
// cuts it.
std::string printed(double value) {
    std::array<char, 40> text{};
    const int length = std::snprintf(text.data(), text.size(), "%.15G", value);
    return {text.data(), static_cast<std::size_t>(length)};
}

// Every finite value but zero (printf writes minus zero "-0") as printf
// writes it: values with few decimals as sheets hold them, random bit
// patterns, values close to a rounding tie at the 15th digit, at powers of
// ten and at the ends of the plain (exponent-free) range, and their
// neighbours one unit in the last place away.
TEST(CellTextTest, NumbersAsPrintfWritesThem) {
    // A fixed seed, so that a value that fails comes up again in the next run.
    std::mt19937_64 random(20240611);
    std::vector<double> values = {1e-4, 9.99999999999999e-5, 1e15 - 0.5, 999999999999999.9, 99999999999999.95,
                                  9.9999999999999995, 0.99999999999999995, 7306.25, 7306.249999999999,
                                  7306.250000000004, 0.000123, 1.000000000000005, 2.675, 1.0 / 3, 2.0 / 3};
    // These reach past both ends of the plain range, 1e-4 and 1e15, where the choice of form
    // changes.
    for (int exponent = -6; exponent <= 16; ++exponent) values.push_back(std::pow(10.0, exponent));
    for (int i = 0; i < 20000; ++i) {
        const int decimals = static_cast<int>(random() % 9);
        const auto units = static_cast<double>(random() % 100000000000ull);
        // Up to eleven digits with zero to eight decimals, such as 730625 / 10^2 = 7306.25.
        values.push_back(units / std::pow(10.0, decimals));
        const std::uint64_t bits = random();
        const double any = std::bit_cast<double>(bits);
        if (std::isfinite(any)) values.push_back(any);
        // 15 digits and a half: a tie of the decimal, near one in binary.
        const auto digits = static_cast<double>(100000000000000ull + random() % 900000000000000ull);
        // A 15-digit integer plus a half is exact in a double, as it stays below 2^50; dividing by
        // a power of ten then moves the tie to other magnitudes.
        values.push_back((digits + 0.5) / std::pow(10.0, static_cast<int>(random() % 19)));
        values.push_back(std::ldexp(static_cast<double>(random() % 1000000), -static_cast<int>(random() % 40)));
    }
    // Taken before the loop, which appends to the same vector and would otherwise never reach its
    // end.
    const std::size_t count = values.size();
    for (std::size_t i = 0; i < count; ++i) {
        values.push_back(std::nextafter(values[i], 0.0));
        values.push_back(std::nextafter(values[i], std::numeric_limits<double>::infinity()));
    }
    for (const double magnitude : values) {
        for (const double value : {magnitude, -magnitude}) {
            // Zeros come from the random draws, and infinity from the neighbour above the largest
            // double.
            if (value == 0 || !std::isfinite(value)) continue;
            // Stops at the first mismatch among nearly half a million comparisons; the hexadecimal
            // form shows the exact bits.
            ASSERT_EQ(cellText(numberCell(value)), printed(value)) << std::hexfloat << value;
        }
    }
}

TEST(CellTextTest, DatesInBothSystems) {
    // The 1900 system counts a 1900/2/29 that no calendar had, as serial 60. The two systems lie
    // 1462 days apart: 2957003 + 1462 = 2958465, the last day in both. A time of midnight is left
    // out after a date, and serial 0 of the 1900 system is a time alone.
    const DateCase cases[] = {
        {1, false, "1900/1/1"},
        {59, false, "1900/2/28"},
        {60, false, "1900/2/29"},
        {61, false, "1900/3/1"},
        {0, false, "0:00:00"},
        {0.5, false, "12:00:00"},
        {0.5 / 86400, false, "0:00:00"},  // seconds rounded half to even
        {1.5 / 86400, false, "0:00:02"},
        {2.5 / 86400, false, "0:00:02"},
        {0.999999, false, "1900/1/1"},           // rounds up into the next day
        {43831.75, false, "2020/1/1 18:00:00"},
        {43831 + 1.0 / 86400, false, "2020/1/1 0:00:01"},
        {36526.0 + (9 * 3600 + 5 * 60 + 7.4) / 86400, false, "2000/1/1 9:05:07"},
        {2958465, false, "9999/12/31"},
        {2958465.99999, false, "9999/12/31 23:59:59"},
        {0, true, "1904/1/1"},
        {1, true, "1904/1/2"},
        {1461, true, "1908/1/1"},
        {1462, false, "1904/1/1"},
        {2957003, true, "9999/12/31"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cellText(dateCell(c.serial, c.date1904)), c.text) << c.serial << (c.date1904 ? " 1904" : "");
    }
}

TEST(CellTextTest, SerialsThatNameNoDateAreNumbers) {
    // The fallback writes the serial as it was, not as rounded: 2958465.999999 is 86399.9 seconds
    // into the last day, which rounds to a day that has no date.
    const DateCase cases[] = {
        {-1, false, "-1"},
        {-0.5, true, "-0.5"},
        {2958466, false, "2958466"},
        {2958465.999999, false, "2958465.999999"},  // rounds past the last day
        {2957004, true, "2957004"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cellText(dateCell(c.serial, c.date1904)), c.text) << c.serial;
    }
}

TEST(CellTextTest, BooleansErrorsAndText) {
    // One cell serves for the kinds in turn and keeps its old fields, so the text must come from
    // the field that `kind` selects.
    Cell cell;
    cell.kind = CellKind::Boolean;
    cell.boolean = true;
    EXPECT_EQ(cellText(cell), "True");
    cell.boolean = false;
    EXPECT_EQ(cellText(cell), "False");

    const std::pair<std::uint8_t, const char*> errors[] = {
        {0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"}, {0x17, "#REF!"},
        {0x1D, "#NAME?"}, {0x24, "#NUM!"},   {0x2A, "#N/A"},
    };
    cell.kind = CellKind::Error;
    for (const auto& [code, text] : errors) {
        cell.errorCode = code;
        // Widened to int because a std::uint8_t would be printed as a character.
        EXPECT_EQ(cellText(cell), text) << int{code};
    }
    EXPECT_TRUE(errorValueText(0x2B).empty());

    cell.kind = CellKind::Text;
    cell.text = "line one\nline two";
    // Text already in the string must stay, and the line break in the cell must pass through
    // unchanged.
    std::string out = "kept:";
    appendCellText(cell, out);
    EXPECT_EQ(out, "kept:line one\nline two");
}

}  // namespace
}  // namespace sorvanek::xls
