#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// BIFF records laid out as a stream, the way the reader meets them, for
// tests that need records no fixture holds.
namespace sorvanek::xls::testing {

using Bytes = std::vector<std::uint8_t>;

struct RawRecord {
    std::uint16_t opcode;
    Bytes body;
};

inline void put16(Bytes& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void put32(Bytes& out, std::size_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Appends one record: its type, its body's length, its body.
inline void appendRecord(Bytes& out, std::uint16_t opcode, const Bytes& body = {}) {
    put16(out, opcode);
    put16(out, body.size());
    out.insert(out.end(), body.begin(), body.end());
}

inline Bytes streamOf(const std::vector<RawRecord>& records) {
    Bytes stream;
    for (const RawRecord& r : records) appendRecord(stream, r.opcode, r.body);
    return stream;
}

}  // namespace sorvanek::xls::testing
