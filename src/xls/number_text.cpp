#include "xls/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace sorvanek::xls {

namespace {

// Integers below 10^15 have at most 15 digits, so %.15G writes them exactly
// and without exponent; they are most of the numbers in real workbooks.
constexpr double kExactIntegerLimit = 1e15;

void appendInteger(double value, std::string& out) {
    std::array<char, 24> digits{};
    const auto magnitude = static_cast<std::uint64_t>(std::fabs(value));
    char* end = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude).ptr;
    if (value < 0) out.push_back('-');
    out.append(digits.data(), end);
}

}  // namespace

void appendNumberText(double value, std::string& out) {
    if (value == 0) {  // also minus zero
        out.push_back('0');
        return;
    }
    if (std::fabs(value) < kExactIntegerLimit && std::trunc(value) == value) {
        appendInteger(value, out);
        return;
    }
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
