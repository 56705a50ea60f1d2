#include "xls/date_text.h"

#include "sorvanek/xls/cell.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace sorvanek::xls {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Days from 1899/12/31 (serial 0 of the 1900 system) to 9999/12/31, counting
// the leap day 1900/2/29, and from 1904/1/1 to 9999/12/31.
constexpr std::int64_t kLastDay1900 = 2958465;
constexpr std::int64_t kLastDay1904 = kLastDay1900 - 1462;

struct CivilDate {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// Proleptic Gregorian date of a count of days since 1970/1/1 (H. Hinnant's
// civil_from_days).
CivilDate civilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

// Days from 1970/1/1 back to the day before 1900/1/1 and to 1904/1/1.
constexpr std::int64_t kEpoch1900 = -25568;  // 1899/12/31
constexpr std::int64_t kEpoch1904 = -24107;  // 1904/1/1

CivilDate dateOfSerialDay(std::int64_t day, bool date1904) {
    if (date1904) return civilFromDays(kEpoch1904 + day);
    if (day == 60) return {1900, 2, 29};
    // Serials after the phantom leap day are one day ahead of the calendar.
    return civilFromDays(kEpoch1900 + (day > 60 ? day - 1 : day));
}

void appendUnsigned(std::uint64_t value, std::string& out) {
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void appendTwoDigits(unsigned value, std::string& out) {
    out.push_back(static_cast<char>('0' + value / 10));
    out.push_back(static_cast<char>('0' + value % 10));
}

struct DayAndTime {
    std::int64_t day;
    std::int64_t seconds;  // of the day, rounded
};

// The serial as its day and the second of that day; nothing for a serial
// that names no date.
std::optional<DayAndTime> splitSerial(double serial, bool date1904) {
    if (!std::isfinite(serial) || serial < 0) return std::nullopt;
    const std::int64_t lastDay = date1904 ? kLastDay1904 : kLastDay1900;
    if (serial >= static_cast<double>(lastDay + 1)) return std::nullopt;

    auto day = static_cast<std::int64_t>(serial);
    // Rounded half to even, as the default floating-point mode does: the
    // fraction of a day in seconds, from 0 to under 86,400, plus 2^52 has no
    // fraction left, and the subtraction is exact. nearbyint does the same,
    // but MinGW's changes the x87 control word for each call, which made it
    // a twentieth of a search for a number on Windows.
    constexpr double kIntegralFrom = 0x1p52;
    const double fraction = (serial - static_cast<double>(day)) * kSecondsPerDay;
    auto seconds = static_cast<std::int64_t>((fraction + kIntegralFrom) - kIntegralFrom);
    if (seconds >= kSecondsPerDay) {
        ++day;
        seconds -= kSecondsPerDay;
    }
    if (day > lastDay) return std::nullopt;
    return DayAndTime{day, seconds};
}

}  // namespace

bool namesDate(double serial, bool date1904) { return splitSerial(serial, date1904).has_value(); }

bool appendDateText(double serial, bool date1904, std::string& out) {
    const std::optional<DayAndTime> split = splitSerial(serial, date1904);
    if (!split) return false;
    const std::int64_t day = split->day;
    const std::int64_t seconds = split->seconds;

    const bool timeOnly = day == 0 && !date1904;
    if (!timeOnly) {
        const CivilDate date = dateOfSerialDay(day, date1904);
        appendUnsigned(static_cast<std::uint64_t>(date.year), out);
        out.push_back('/');
        appendUnsigned(date.month, out);
        out.push_back('/');
        appendUnsigned(date.day, out);
        if (seconds == 0) return true;
        out.push_back(' ');
    }
    const auto hms = static_cast<unsigned>(seconds);
    appendUnsigned(hms / 3600, out);
    out.push_back(':');
    appendTwoDigits(hms / 60 % 60, out);
    out.push_back(':');
    appendTwoDigits(hms % 60, out);
    return true;
}

}  // namespace sorvanek::xls
