/*
 * Turns values into the forms libpq sends and reads its results back. PgArray and PgCopyRows build
 * PostgreSQL's binary layouts through appendBigEndian, each value after its four-byte length,
 * while PgParameters keeps values, formats and types in step by position. Of the readers, pgBytes
 * and pgInteger take text results, pgRaw and pgBinaryInteger binary ones, so the choice must match
 * the format the statement was run with.
 */
#include "index/postgresql_connection.h"

#include <cstdlib>
#include <type_traits>
#include <utility>

namespace sorvanek::index {

namespace {

template <typename Integer>
void appendBigEndian(Integer value, std::string& out) {
    const auto bits = static_cast<std::make_unsigned_t<Integer>>(value);
    for (int shift = static_cast<int>(sizeof bits * 8) - 8; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((bits >> shift) & 0xFF));
    }
}

}  // namespace

void PgArray::add(std::string_view value) {
    appendBigEndian(static_cast<std::int32_t>(value.size()), elements_);
    elements_.append(value);
    ++count_;
}

void PgArray::addNull() {
    // A length of -1 marks a null, and no bytes follow it.
    appendBigEndian(std::int32_t{-1}, elements_);
    nulls_ = true;
    ++count_;
}

void PgArray::addInteger(std::int32_t value) {
    appendBigEndian(std::int32_t{4}, elements_);
    appendBigEndian(value, elements_);
    ++count_;
}

std::string PgArray::bytes() const {
    std::string out;
    // The header is five four-byte numbers, hence 20; an empty array stops after three.
    out.reserve(20 + elements_.size());
    // An empty array has no dimension at all.
    appendBigEndian(std::int32_t{count_ == 0 ? 0 : 1}, out);
    appendBigEndian(std::int32_t{nulls_ ? 1 : 0}, out);
    appendBigEndian(static_cast<std::int32_t>(element_), out);
    if (count_ == 0) return out;
    appendBigEndian(static_cast<std::int32_t>(count_), out);
    appendBigEndian(std::int32_t{1}, out);  // its first index
    out += elements_;
    return out;
}

PgCopyRows::PgCopyRows() { clear(); }

// The signature's 11 bytes are counted out, as its last is a NUL at which assign would otherwise
// stop.
void PgCopyRows::clear() {
    // The signature, no flags, no header extension.
    bytes_.assign("PGCOPY\n\xff\r\n\0", 11);
    appendBigEndian(std::int32_t{0}, bytes_);
    appendBigEndian(std::int32_t{0}, bytes_);
    rows_ = 0;
}

// Exactly `fields` calls of bigint or field must follow, as nothing here counts them.
void PgCopyRows::row(std::int16_t fields) {
    appendBigEndian(fields, bytes_);
    ++rows_;
}

void PgCopyRows::bigint(std::int64_t value) {
    appendBigEndian(std::int32_t{8}, bytes_);
    appendBigEndian(value, bytes_);
}

void PgCopyRows::field(std::string_view value) {
    appendBigEndian(static_cast<std::int32_t>(value.size()), bytes_);
    bytes_.append(value);
}

const std::string& PgCopyRows::finish() {
    // A field count of -1 is the stream's trailer.
    appendBigEndian(std::int16_t{-1}, bytes_);
    return bytes_;
}

void PgParameters::add(std::string value, int format, Oid type) {
    values_.push_back(std::move(value));
    formats_.push_back(format);
    types_.push_back(type);
}

// Sent in the array's text form: 7 and -2 give {7,-2}, and no values give {}.
void PgParameters::integers(const std::vector<std::int64_t>& values) {
    std::string array = "{";
    for (const std::int64_t value : values) {
        if (array.size() > 1) array.push_back(',');
        array += std::to_string(value);
    }
    array.push_back('}');
    add(std::move(array), 0, kBigintArrayType);
}

// Call this before lengths(), and again after adding a parameter: both lists are rebuilt here, and
// the pointers lead into values_, whose strings may move as it grows.
const char* const* PgParameters::values() {
    pointers_.clear();
    lengths_.clear();
    for (const std::string& value : values_) {
        pointers_.push_back(value.data());
        lengths_.push_back(static_cast<int>(value.size()));
    }
    return pointers_.data();
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string pgBytes(const PGresult* result, int row, int column) {
    const char* value = PQgetvalue(result, row, column);
    const std::size_t length = static_cast<std::size_t>(PQgetlength(result, row, column));
    std::string bytes;
    // The server's hex output: "\x" and two digits a byte.
    if (length < 2 || value[0] != '\\' || value[1] != 'x') return bytes;
    bytes.reserve((length - 2) / 2);
    // For \x4a6f the pairs at 2 and 4 give 0x4A and 0x6F; an odd last digit is left out, and a
    // character that is no hex digit ends the reading.
    for (std::size_t at = 2; at + 1 < length; at += 2) {
        const int high = hexDigit(value[at]);
        const int low = hexDigit(value[at + 1]);
        if (high < 0 || low < 0) break;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

// A null reads as 0, since libpq gives an empty string for it.
std::int64_t pgInteger(const PGresult* result, int row, int column) {
    return std::strtoll(PQgetvalue(result, row, column), nullptr, 10);
}

// The view points into the result and must not outlive it.
std::string_view pgRaw(const PGresult* result, int row, int column) {
    return {PQgetvalue(result, row, column), static_cast<std::size_t>(PQgetlength(result, row, column))};
}

std::int64_t pgBinaryInteger(const PGresult* result, int row, int column) {
    const std::string_view raw = pgRaw(result, row, column);
    if (raw.size() != 2 && raw.size() != 4 && raw.size() != 8) return 0;
    std::uint64_t bits = 0;
    for (const char c : raw) bits = bits << 8 | static_cast<unsigned char>(c);
    // Widened with its sign.
    const unsigned unused = 64 - static_cast<unsigned>(raw.size()) * 8;
    // Two bytes FF FE leave 48 bits unused: shifted up, their sign bit becomes the top one, and
    // shifting back fills with it, giving -2.
    return static_cast<std::int64_t>(bits << unused) >> unused;
}

}  // namespace sorvanek::index
