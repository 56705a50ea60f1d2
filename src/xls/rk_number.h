#pragma once

#include <bit>
#include <cstdint>

namespace sorvanek::xls {

// RK: a number in 30 bits, either an integer or the high bits of a double,
// possibly to be divided by 100 (BIFF and BIFF12 alike).
inline double rkValue(std::uint32_t rk) {
    double value = 0;
    if (rk & 0x02) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        value = std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32);
    }
    return (rk & 0x01) ? value / 100 : value;
}

}  // namespace sorvanek::xls
