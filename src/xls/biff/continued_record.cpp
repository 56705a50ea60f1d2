/*
 * Reads integers, skipped bytes and UTF-8 text from a record body that is split over several
 * fragments. The reads work on the window between pos_ and end_; when it runs empty they call
 * nextFragment, which moves the window to the following span or to the next CONTINUE record of the
 * reader. String reads take their header through the integer reads and leave the text to
 * readCharacters, where alone a fragment border carries a flags byte. All share ok_: once it is
 * false, later reads give 0 or false and move nothing.
 */
#include "xls/biff/continued_record.h"

#include <algorithm>

#include "text/utf16.h"
#include "xls/biff/biff_opcodes.h"

namespace sorvanek::xls {

namespace {
constexpr std::uint8_t kHighByte = 0x01;
constexpr std::uint8_t kPhonetic = 0x04;
constexpr std::uint8_t kRichText = 0x08;
constexpr std::size_t kRichRunSize = 4;

bool appendCharacters(const std::uint8_t* bytes, std::size_t count, bool twoByte, std::string& out) {
    if (twoByte) {
        text::appendUtf16LeAsUtf8(bytes, count, out);
    } else {
        text::appendLatin1AsUtf8(bytes, count, out);
    }
    // A std::string grows as needed, so this overload never refuses; it answers only so that
    // readCharacters can call either one.
    return true;
}

bool appendCharacters(const std::uint8_t* bytes, std::size_t count, bool twoByte, FragmentCursor::Utf8Room& out) {
    // The writers get no end pointer, so the room is checked beforehand for the worst case: 10
    // UTF-16 units need 30 bytes free, even if they turn out to be ASCII and fill 10.
    const std::size_t most = count * (twoByte ? text::kMostUtf8PerUtf16Unit : text::kMostUtf8PerLatin1);
    if (most > static_cast<std::size_t>(out.end - out.at)) return false;
    out.at = twoByte ? text::writeUtf16LeAsUtf8(bytes, count, out.at) : text::writeLatin1AsUtf8(bytes, count, out.at);
    return true;
}
}  // namespace

std::size_t continuedSize(const Record& first, RecordReader records) {
    std::size_t size = first.body.size();
    Record record;
    while (records.peekOpcode() == opcode::kContinue && records.next(record)) size += record.body.size();
    return size;
}

FragmentCursor::FragmentCursor(std::span<const Fragment> fragments) : fragments_(fragments) {
    if (!fragments_.empty()) {
        pos_ = fragments_[0].data();
        end_ = pos_ + fragments_[0].size();
    }
}

FragmentCursor::FragmentCursor(const Record& first, RecordReader& records)
    : records_(&records), pos_(first.body.data()), end_(first.body.data() + first.body.size()) {}

bool FragmentCursor::nextFragment() {
    if (records_ != nullptr) {
        Record record;
        // Peeking first leaves a record of another type unread in the caller's reader.
        while (records_->peekOpcode() == opcode::kContinue && records_->next(record)) {
            // Empty bodies are passed over because true promises at least one byte: u8 and
            // readCharacters dereference pos_ right after it.
            if (record.body.empty()) continue;
            pos_ = record.body.data();
            end_ = pos_ + record.body.size();
            return true;
        }
        return false;
    }
    while (index_ + 1 < fragments_.size()) {
        ++index_;
        pos_ = fragments_[index_].data();
        end_ = pos_ + fragments_[index_].size();
        if (pos_ != end_) return true;
    }
    return false;
}

bool FragmentCursor::atEnd() {
    if (!ok_) return true;
    // This can move the cursor into the next fragment, so ask between values only: amid a string's
    // characters, readCharacters would miss the border and take the flags byte for text.
    return pos_ == end_ && !nextFragment();
}

std::uint8_t FragmentCursor::u8() {
    if (!ok_) return 0;
    if (pos_ == end_ && !nextFragment()) {
        ok_ = false;
        return 0;
    }
    return *pos_++;
}

std::uint16_t FragmentCursor::u16() {
    if (ok_ && end_ - pos_ >= 2) {
        const auto value = static_cast<std::uint16_t>(pos_[0] | (pos_[1] << 8));
        pos_ += 2;
        return value;
    }
    // Fewer than two bytes are left, so the value may straddle a border: 0x34 ending one fragment
    // and 0x12 starting the next give 0x1234.
    const std::uint8_t low = u8();
    const std::uint8_t high = u8();
    return ok_ ? static_cast<std::uint16_t>(low | (high << 8)) : 0;
}

std::uint32_t FragmentCursor::u32() {
    const std::uint16_t low = u16();
    const std::uint16_t high = u16();
    return ok_ ? low | (static_cast<std::uint32_t>(high) << 16) : 0;
}

void FragmentCursor::skip(std::size_t count) {
    while (ok_ && count > 0) {
        if (pos_ == end_ && !nextFragment()) {
            ok_ = false;
            return;
        }
        const std::size_t step = std::min(count, static_cast<std::size_t>(end_ - pos_));
        pos_ += step;
        count -= step;
    }
}

template <typename Out>
bool FragmentCursor::readCharacters(std::size_t count, bool twoByte, Out& out) {
    while (ok_ && count > 0) {
        if (pos_ == end_) {
            // The characters go on in the next fragment, behind its own flags.
            if (!nextFragment()) {
                ok_ = false;
                break;
            }
            twoByte = (*pos_++ & kHighByte) != 0;
        }
        const std::size_t width = twoByte ? 2 : 1;
        // Only whole characters count: with 7 bytes left and two-byte text, 3 characters are
        // taken, and the odd byte then makes this 0 and fails the read.
        const std::size_t available = static_cast<std::size_t>(end_ - pos_) / width;
        if (available == 0) {
            if (pos_ == end_) continue;  // a fragment of flags alone: writers make them
            ok_ = false;                 // half a character before the fragment ends
            break;
        }
        const std::size_t take = std::min(count, available);
        if (!appendCharacters(pos_, take, twoByte, out)) {
            ok_ = false;
            break;
        }
        pos_ += take * width;
        count -= take;
    }
    return ok_;
}

template <typename Out>
bool FragmentCursor::readString(Out& out) {
    const std::size_t count = u16();
    const std::uint8_t flags = u8();
    // Both sizes stand before the characters but their data comes after, so they are read now and
    // stepped over at the end; 3 runs make 12 bytes.
    const std::size_t runs = (flags & kRichText) ? u16() : 0;
    const std::size_t phonetic = (flags & kPhonetic) ? u32() : 0;
    // A failure here can leave part of the text in `out`; SharedStrings::decode puts its write
    // position back for that reason.
    if (!ok_ || !readCharacters(count, (flags & kHighByte) != 0, out)) return false;
    skip(runs * kRichRunSize);
    skip(phonetic);
    return ok_;
}

bool FragmentCursor::readUnicodeString(std::string& out) { return readString(out); }

bool FragmentCursor::readUnicodeString(Utf8Room& out) { return readString(out); }

bool FragmentCursor::readShortUnicodeString(std::string& out) {
    const std::size_t count = u8();
    const std::uint8_t flags = u8();
    return ok_ && readCharacters(count, (flags & kHighByte) != 0, out);
}

}  // namespace sorvanek::xls
