#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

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
    bool next(Record& record);

    // The type of the record that next() would give, 0 when there is none.
    std::uint16_t peekOpcode() const;

    bool truncated() const { return truncated_; }
    std::size_t position() const { return position_; }
    std::size_t streamSize() const { return stream_.size(); }

private:
    std::span<const std::uint8_t> stream_;
    std::size_t position_;
    bool truncated_ = false;
};

}  // namespace sorvanek::xls
