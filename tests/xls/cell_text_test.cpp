#include "xls/cell.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace sorvanek::xls {
namespace {

Cell numberCell(double value) {
    Cell cell;
    cell.kind = CellKind::Number;
    cell.number = value;
    return cell;
}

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

TEST(CellTextTest, DatesInBothSystems) {
    const DateCase cases[] = {
        {1, false, "1900/1/1"},
        {59, false, "1900/2/28"},
        {60, false, "1900/2/29"},
        {61, false, "1900/3/1"},
        {0, false, "0:00:00"},
        {0.5, false, "12:00:00"},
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
        EXPECT_EQ(cellText(cell), text) << int{code};
    }
    EXPECT_TRUE(errorValueText(0x2B).empty());

    cell.kind = CellKind::Text;
    cell.text = "line one\nline two";
    std::string out = "kept:";
    appendCellText(cell, out);
    EXPECT_EQ(out, "kept:line one\nline two");
}

}  // namespace
}  // namespace sorvanek::xls
