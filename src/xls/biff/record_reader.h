#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "xls/byte_cursor.h"

namespace sorvanek::xls {

// One BIFF record: a 4-byte header (type, body length) and its body.
struct Record {
    std::uint16_t opcode = 0;
    std::size_t offset = 0;  // of the header, in the workbook stream
    std::span<const std::uint8_t> body;
};

// Walks the records of a workbook stream from a position on. Record bodies
// are produced in next() alone, so that a decryptor has one place to sit.
// No record is refused for its length: some writers go beyond the limit of
// their BIFF version, and only the end of the stream bounds a body.
class RecordReader {
public:
    explicit RecordReader(std::span<const std::uint8_t> stream, std::size_t start = 0);

    // The next record; false at the end of the stream, or when a header or
    // body runs past it (then truncated() is true and the reader stays there).
    // Inline: every pass over a sheet calls it once per record.
    bool next(Record& record) {
        const std::size_t left = stream_.size() - position_;
        if (left == 0) return false;
        if (left < kHeaderSize) {
            truncated_ = true;
            return false;
        }
        const std::uint8_t* header = stream_.data() + position_;
        const std::size_t length = loadLE16(header + 2);
        if (length > left - kHeaderSize) {
            truncated_ = true;
            return false;
        }
        record.opcode = loadLE16(header);
        record.offset = position_;
        record.body = std::span<const std::uint8_t>(header + kHeaderSize, length);
        position_ += kHeaderSize + length;
        return true;
    }

    // The type of the record that next() would give, 0 when there is none.
    std::uint16_t peekOpcode() const;

    bool truncated() const { return truncated_; }
    std::size_t position() const { return position_; }
    std::size_t streamSize() const { return stream_.size(); }

private:
    static constexpr std::size_t kHeaderSize = 4;

    std::span<const std::uint8_t> stream_;
    std::size_t position_;
    bool truncated_ = false;
};

}  // namespace sorvanek::xls
