/*
 * Steps through length-prefixed records, checking each header and body against the bytes left
 * before handing out a view into the stream.
 */
#include "xls/record_reader.h"

#include "xls/byte_cursor.h"

namespace sorvanek::xls {

namespace {
constexpr std::size_t kHeaderSize = 4;
}

// A start past the end becomes the end, so the subtractions from the stream size can't wrap.
RecordReader::RecordReader(std::span<const std::uint8_t> stream, std::size_t start)
    : stream_(stream), position_(start <= stream.size() ? start : stream.size()) {}

bool RecordReader::next(Record& record) {
    const std::size_t left = stream_.size() - position_;
    if (left == 0) return false;
    if (left < kHeaderSize) {
        truncated_ = true;
        return false;
    }
    const std::uint8_t* header = stream_.data() + position_;
    const std::size_t length = loadLE16(header + 2);
    // With 10 bytes left, a body may have 6. On failure position_ stays put, so later calls fail
    // alike.
    if (length > left - kHeaderSize) {
        truncated_ = true;
        return false;
    }
    record.opcode = loadLE16(header);
    record.offset = position_;
    record.body = stream_.subspan(position_ + kHeaderSize, length);
    position_ += kHeaderSize + length;
    return true;
}

std::uint16_t RecordReader::peekOpcode() const {
    if (stream_.size() - position_ < kHeaderSize) return 0;
    return loadLE16(stream_.data() + position_);
}

}  // namespace sorvanek::xls
