#include "xls/number_text.h"

#include "sorvanek/xls/cell.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace sorvanek::xls {

namespace {

// Integers below 10^15 have at most 15 digits, so %.15G writes them exactly
// and without exponent; they are most of the numbers in real workbooks.
constexpr double kExactIntegerLimit = 1e15;

constexpr int kDigits = 15;

// 10^0 .. 10^18, all exact in a double (5^18 < 2^53).
constexpr std::array<double, 19> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                                 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

void appendInteger(double value, std::string& out) {
    std::array<char, 24> digits{};
    const auto magnitude = static_cast<std::uint64_t>(std::fabs(value));
    char* end = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude).ptr;
    if (value < 0) out.push_back('-');
    out.append(digits.data(), end);
}

// The decimal exponent of the first digit of a magnitude in [10^-4, 10^15):
// 10^e <= magnitude < 10^(e+1). Below 1 the powers are not exact, so it may
// miss by one there; the caller sees that and takes the general path.
int decimalExponent(double magnitude) {
    int exponent = 0;
    if (magnitude >= 1) {
        while (exponent < kDigits - 1 && magnitude >= kPowersOfTen[static_cast<std::size_t>(exponent + 1)]) ++exponent;
        return exponent;
    }
    exponent = -1;
    while (exponent > -4 && magnitude * kPowersOfTen[static_cast<std::size_t>(-exponent)] < 1) --exponent;
    return exponent;
}

// %.15G of a value whose magnitude lies in [10^-4, 10^15), where it uses
// no exponent: the value scaled to a 15-digit integer and rounded, its
// point put back and its trailing zeros dropped. The scaled product is the
// exact one rounded to the nearest double, and below 2^50 every half
// integer is a double, so the product never ends up across a half from the
// exact value: it rounds to the same integer unless it is a half itself.
// Those values, and those the scale puts outside 15 digits, are left to
// the general path.
bool appendPlainNumber(double value, std::string& out) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < kExactIntegerLimit)) return false;
    const int exponent = decimalExponent(magnitude);
    const double scaled = magnitude * kPowersOfTen[static_cast<std::size_t>(kDigits - 1 - exponent)];
    if (scaled < 1e14 || scaled >= kExactIntegerLimit) return false;
    const double floor = std::floor(scaled);
    const double fraction = scaled - floor;
    if (fraction == 0.5) return false;
    const double rounded = fraction < 0.5 ? floor : floor + 1;
    if (rounded >= kExactIntegerLimit) return false;  // 9.99...95 becomes 10: a digit more

    std::array<char, 24> digits{};
    const char* end =
        std::to_chars(digits.data(), digits.data() + digits.size(), static_cast<std::uint64_t>(rounded)).ptr;
    const std::string_view significant(digits.data(), static_cast<std::size_t>(end - digits.data()));
    // All 15 digits, as the rounded value lies in [10^14, 10^15).
    std::size_t kept = significant.size();
    while (kept > 0 && significant[kept - 1] == '0') --kept;

    if (value < 0) out.push_back('-');
    if (exponent >= 0) {
        const auto whole = static_cast<std::size_t>(exponent + 1);
        out.append(significant.substr(0, whole));
        if (kept > whole) {
            out.push_back('.');
            out.append(significant.substr(whole, kept - whole));
        }
    } else {
        out.append("0.");
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(significant.substr(0, kept));
    }
    return true;
}

}  // namespace

bool isWrittenAsInteger(double value) { return std::fabs(value) < kExactIntegerLimit && std::trunc(value) == value; }

void appendNumberText(double value, std::string& out) {
    if (value == 0) {  // also minus zero
        out.push_back('0');
        return;
    }
    if (isWrittenAsInteger(value)) {
        appendInteger(value, out);
        return;
    }
    if (appendPlainNumber(value, out)) return;
    // to_chars with a precision behaves as printf("%.*g") does, rounding the
    // exact binary value; only the letter case differs from %G.
    std::array<char, 40> text{};
    const auto [end, ec] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 15);
    if (ec != std::errc{}) return;  // cannot happen: 40 characters hold any %.15G text
    for (char* c = text.data(); c != end; ++c) {
        if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
    }
    out.append(text.data(), end);
}

}  // namespace sorvanek::xls
