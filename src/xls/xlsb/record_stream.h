#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace sorvanek::xls::xlsb {

// One BIFF12 record: its type and its body, a view into the part.
struct Record {
    std::uint16_t type = 0;
    std::span<const std::uint8_t> body;
    std::size_t offset = 0;  // of its header, in the part
};

// The records of a binary part one after another. A record's type takes one
// or two bytes and its length one to four, seven bits a byte, the high bit
// saying that another follows; every length is checked against what the
// part holds.
class RecordStream {
public:
    explicit RecordStream(std::span<const std::uint8_t> part) : part_(part) {}

    // The next record; nothing at the end of the part, or where a header or
    // a body runs past it (then fault() says so).
    std::optional<Record> next();
    const std::optional<std::string>& fault() const { return fault_; }

private:
    // A header field of at most that many bytes; nothing past the part.
    std::optional<std::uint32_t> field(unsigned mostBytes);

    std::span<const std::uint8_t> part_;
    std::size_t pos_ = 0;
    std::optional<std::string> fault_;
};

}  // namespace sorvanek::xls::xlsb
