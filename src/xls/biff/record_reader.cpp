/*
 * Starts a record walk at a position clamped to the stream, so that the remaining-size
 * subtractions cannot wrap around.
 */
#include "xls/biff/record_reader.h"

namespace sorvanek::xls {

RecordReader::RecordReader(std::span<const std::uint8_t> stream, std::size_t start)
    : stream_(stream), position_(start <= stream.size() ? start : stream.size()) {}

std::uint16_t RecordReader::peekOpcode() const {
    if (stream_.size() - position_ < kHeaderSize) return 0;
    return loadLE16(stream_.data() + position_);
}

}  // namespace sorvanek::xls
