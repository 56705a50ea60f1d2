#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sorvanek::xls {

// Little-endian loads for hot loops that have already checked their bounds.
inline std::uint16_t loadLE16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t loadLE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::uint64_t loadLE64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(loadLE32(p)) |
           (static_cast<std::uint64_t>(loadLE32(p + 4)) << 32);
}

inline double loadLEDouble(const std::uint8_t* p) {
    return std::bit_cast<double>(loadLE64(p));
}

// Reads little-endian values from a byte span without ever leaving it.
//
// Failure is sticky: a read that does not fit returns zero (or an empty
// span), consumes nothing and marks the cursor failed; every later read fails
// too. Parsing code reads a group of fields and checks ok() once:
//
//     ByteCursor c(record);
//     auto row = c.u16();
//     auto col = c.u16();
//     if (!c.ok()) return shortRecord();
class ByteCursor {
public:
    ByteCursor() = default;
    explicit ByteCursor(std::span<const std::uint8_t> data) : data_(data) {}

    bool ok() const { return ok_; }
    // Marks the cursor failed, for a value that was read but makes no sense.
    void fail() { ok_ = false; }

    std::size_t position() const { return pos_; }
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return ok_ ? data_.size() - pos_ : 0; }
    bool atEnd() const { return remaining() == 0; }
    bool has(std::size_t n) const { return n <= remaining(); }

    // Moves to an absolute position within the span (the end included).
    bool seek(std::size_t pos) {
        if (!ok_ || pos > data_.size()) {
            ok_ = false;
            return false;
        }
        pos_ = pos;
        return true;
    }

    bool skip(std::size_t n) {
        if (!take(n)) return false;
        pos_ += n;
        return true;
    }

    std::uint8_t u8() { return take(1) ? data_[pos_++] : 0; }

    std::uint16_t u16() {
        if (!take(2)) return 0;
        auto v = loadLE16(data_.data() + pos_);
        pos_ += 2;
        return v;
    }

    std::uint32_t u32() {
        if (!take(4)) return 0;
        auto v = loadLE32(data_.data() + pos_);
        pos_ += 4;
        return v;
    }

    std::uint64_t u64() {
        if (!take(8)) return 0;
        auto v = loadLE64(data_.data() + pos_);
        pos_ += 8;
        return v;
    }

    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    double f64() { return std::bit_cast<double>(u64()); }

    // The next value without moving; zero when it does not fit (the cursor
    // stays as it was).
    std::uint8_t peekU8() const { return has(1) ? data_[pos_] : 0; }
    std::uint16_t peekU16() const { return has(2) ? loadLE16(data_.data() + pos_) : 0; }

    // The next n bytes, consumed.
    std::span<const std::uint8_t> bytes(std::size_t n) {
        if (!take(n)) return {};
        auto s = data_.subspan(pos_, n);
        pos_ += n;
        return s;
    }

    // A cursor over the next n bytes, consumed from this one.
    ByteCursor sub(std::size_t n) {
        if (!take(n)) {
            ByteCursor failed;
            failed.ok_ = false;
            return failed;
        }
        return ByteCursor(bytes(n));
    }

    // Everything not yet read, without consuming it.
    std::span<const std::uint8_t> rest() const {
        return ok_ ? data_.subspan(pos_) : std::span<const std::uint8_t>{};
    }

private:
    bool take(std::size_t n) {
        if (!has(n)) {
            ok_ = false;
            return false;
        }
        return true;
    }

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace sorvanek::xls
