/*
 * Splits a binary part into records by decoding each variable-length header; the position only
 * moves forward, and the first fault ends the stream for good.
 */
#include "xls/xlsb/record_stream.h"

namespace sorvanek::xls::xlsb {

std::optional<std::uint32_t> RecordStream::field(unsigned mostBytes) {
    std::uint32_t value = 0;
    for (unsigned i = 0; i < mostBytes; ++i) {
        if (pos_ >= part_.size()) return std::nullopt;
        const std::uint8_t b = part_[pos_++];
        // Low bits come first: the bytes 0x91 0x01 give 0x11 + (1 << 7) = 145.
        value |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) break;
    }
    return value;
}

std::optional<Record> RecordStream::next() {
    if (pos_ >= part_.size() || fault_) return std::nullopt;
    const std::size_t start = pos_;
    const std::optional<std::uint32_t> type = field(2);
    const std::optional<std::uint32_t> length = type ? field(4) : std::nullopt;
    // field() never takes pos_ past the size, so this subtraction cannot wrap.
    if (!length || *length > part_.size() - pos_) {
        fault_ = "the record at byte " + std::to_string(start) + " runs past the end of the part";
        return std::nullopt;
    }
    Record record{static_cast<std::uint16_t>(*type), part_.subspan(pos_, *length), start};
    pos_ += *length;
    return record;
}

}  // namespace sorvanek::xls::xlsb
