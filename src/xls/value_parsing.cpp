/*
 * Turns the text of XML cell values into numbers, date serials, day fractions and error codes.
 * Each parser trims blanks at both ends first and answers nothing, rather than a partial value,
 * when the text does not fit. Dates pass through a day count from 1970, from which the start of
 * the 1900 or 1904 system is then subtracted.
 */
#include "xls/value_parsing.h"

#include <charconv>
#include <cmath>

namespace sorvanek::xls {
namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// Days from 1970-01-01 of a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is taken to begin in March, so that the leap day comes last and needs no special
    // case. 1970-01-01 becomes year 1969, era 4, year 369 of the era and day 306: 4 * 146097 +
    // 135080 - 719468 = 0.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool digits(std::string_view text, std::size_t at, std::size_t count, unsigned& value) {
    // Checks the length itself, so callers may ask past the end. After a failure `value` may hold
    // a part of the number.
    if (text.size() < at + count) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

}  // namespace

std::optional<double> parseNumber(std::string_view text) {
    text = trimmed(text);
    // from_chars accepts a minus but no leading plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Leftover characters refuse the text, and isfinite refuses "inf" and "nan", which from_chars
    // would accept.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> dateSerialFromIso(std::string_view text, bool date1904) {
    text = trimmed(text);
    unsigned year = 0, month = 0, day = 0;
    // The order matters: the size is tested before the separators are indexed.
    if (!digits(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !digits(text, 5, 2, month) ||
        text[7] != '-' || !digits(text, 8, 2, day))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    double seconds = 0;
    if (text.size() > 10) {
        if (text[10] != 'T' && text[10] != ' ') return std::nullopt;
        unsigned hour = 0, minute = 0, second = 0;
        if (!digits(text, 11, 2, hour) || text.size() < 16 || text[13] != ':' || !digits(text, 14, 2, minute))
            return std::nullopt;
        std::size_t at = 16;
        if (text.size() > at && text[at] == ':') {
            if (!digits(text, at + 1, 2, second)) return std::nullopt;
            at += 3;
        }
        double fraction = 0;
        if (text.size() > at && (text[at] == '.' || text[at] == ',')) {
            std::size_t end = at + 1;
            double scale = 0.1;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
                // Each digit weighs a tenth of the one before: ".25" adds 0.2 and 0.05.
                fraction += (text[end] - '0') * scale;
                scale /= 10;
                ++end;
            }
            at = end;
        }
        // A zone ("Z", "+01:00") is what the writer's clock said; the cell
        // shows the wall-clock time as written.
        if (text.size() > at && text[at] != 'Z' && text[at] != '+' && text[at] != '-') return std::nullopt;
        // Hour 24 and second 60 are let through, so T24:00 adds a full day to the serial.
        if (hour > 24 || minute > 59 || second > 60) return std::nullopt;
        seconds = hour * 3600.0 + minute * 60.0 + second + fraction;
    }
    const std::int64_t days = daysFromCivil(year, month, day);
    // A day past the end of its month runs on into the next one. 2023-02-29 counts the same as
    // 2023-03-01 and is refused, which spares a table of month lengths.
    const std::int64_t nextMonth = month == 12 ? daysFromCivil(year + 1, 1, 1) : daysFromCivil(year, month + 1, 1);
    if (days >= nextMonth) return std::nullopt;
    double serial = 0;
    if (date1904) {
        serial = static_cast<double>(days - daysFromCivil(1904, 1, 1));
    } else {
        // Serial 60 is the 29th of February 1900 that never was; the days
        // before it count from 1899-12-31.
        const std::int64_t sinceEpoch = days - daysFromCivil(1899, 12, 30);
        // 1900-02-28 is 60 days after 1899-12-30 and gets serial 59; 1900-03-01 is 61 days after
        // and keeps 61.
        serial = static_cast<double>(sinceEpoch < 61 ? sinceEpoch - 1 : sinceEpoch);
    }
    // Tested before the time is added, so a late hour can't lift the day before the first one into
    // range.
    if (serial < 0) return std::nullopt;
    return serial + seconds / 86400.0;
}

std::optional<double> daysFromIsoDuration(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() != 'P') return std::nullopt;
    text.remove_prefix(1);
    double seconds = 0;
    bool inTime = false;
    bool any = false;
    while (!text.empty()) {
        // T changes what the units mean: M is minutes after it and refused before it, as is Y,
        // since months and years have no fixed length in days.
        if (text.front() == 'T') {
            inTime = true;
            text.remove_prefix(1);
            continue;
        }
        std::size_t end = 0;
        while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) ++end;
        // A unit without a number and a number without a unit are both refused.
        if (end == 0 || end == text.size()) return std::nullopt;
        double value = 0;
        const auto [stop, error] = std::from_chars(text.data(), text.data() + end, value);
        if (error != std::errc() || stop != text.data() + end) return std::nullopt;
        const char unit = text[end];
        if (!inTime && unit == 'D') {
            seconds += value * 86400;
        } else if (inTime && unit == 'H') {
            seconds += value * 3600;
        } else if (inTime && unit == 'M') {
            seconds += value * 60;
        } else if (inTime && unit == 'S') {
            seconds += value;
        } else {
            return std::nullopt;
        }
        any = true;
        text.remove_prefix(end + 1);
    }
    // "P" and "PT" alone hold no amount. "PT13H45M30S" adds up to 49530 seconds, about 0.573 of a
    // day.
    if (!any) return std::nullopt;
    return (negative ? -seconds : seconds) / 86400.0;
}

std::optional<std::uint8_t> errorCodeFromText(std::string_view text) {
    text = trimmed(text);
    static constexpr struct {
        std::string_view text;
        std::uint8_t code;
    } kErrors[] = {{"#NULL!", 0x00}, {"#DIV/0!", 0x07}, {"#VALUE!", 0x0F}, {"#REF!", 0x17},
                   {"#NAME?", 0x1D}, {"#NUM!", 0x24},   {"#N/A", 0x2A}};
    // The match is exact, so "#n/a" in lower case finds nothing.
    for (const auto& e : kErrors)
        if (e.text == text) return e.code;
    return std::nullopt;
}

}  // namespace sorvanek::xls
