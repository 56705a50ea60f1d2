#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sorvanek::index {

// A result of libpq's, freed with it.
struct PgResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, PgResultFree>;

// A one-dimensional array in the server's binary form, elements of one
// type each given as its own binary form.
class PgArray {
public:
    explicit PgArray(Oid element) : element_(element) {}
    void add(std::string_view value);
    void addNull();
    void addInteger(std::int32_t value);
    std::size_t size() const { return count_; }
    // The array's bytes, header and all.
    std::string bytes() const;

private:
    Oid element_;
    std::size_t count_ = 0;
    bool nulls_ = false;
    std::string elements_;
};

// Rows for COPY ... FROM STDIN WITH (FORMAT binary): no text to escape or
// parse on either side.
class PgCopyRows {
public:
    PgCopyRows();
    void row(std::int16_t fields);
    void bigint(std::int64_t value);
    void field(std::string_view value);
    bool empty() const { return rows_ == 0; }
    std::size_t size() const { return bytes_.size(); }
    // The rows with the trailer, after which the next row begins a new stream.
    const std::string& finish();
    void clear();

private:
    std::string bytes_;
    std::size_t rows_ = 0;
};

// The server's own numbers for the types, fixed in its catalog.
inline constexpr Oid kByteaType = 17;
inline constexpr Oid kBigintType = 20;
inline constexpr Oid kIntegerType = 23;
inline constexpr Oid kTextType = 25;
inline constexpr Oid kByteaArrayType = 1001;
inline constexpr Oid kIntegerArrayType = 1007;
inline constexpr Oid kTextArrayType = 1009;
inline constexpr Oid kBigintArrayType = 1016;

// The parameters of one statement: texts, integers, or bytes sent as they
// are (bytea), each by position from $1.
class PgParameters {
public:
    void text(std::string_view value) { add(std::string(value), 0, kTextType); }
    void bytes(std::string_view value) { add(std::string(value), 1, kByteaType); }
    void integer(std::int64_t value) { add(std::to_string(value), 0, kBigintType); }
    // A bigint[] typed as one, so that the planner holds it as a constant
    // (and hashes it for = ANY) rather than a cast it would evaluate anew.
    void integers(const std::vector<std::int64_t>& values);
    // An array of `type`, in its binary form.
    void array(const PgArray& values, Oid type) { add(values.bytes(), 1, type); }

    int count() const { return static_cast<int>(values_.size()); }
    const char* const* values();
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }
    const Oid* types() const { return types_.data(); }

private:
    void add(std::string value, int format, Oid type);

    std::vector<std::string> values_;
    std::vector<const char*> pointers_;
    std::vector<int> lengths_;
    std::vector<int> formats_;
    std::vector<Oid> types_;
};

// A column of a text result read as what it holds: a bytea's bytes from
// their hex form, an integer.
std::string pgBytes(const PGresult* result, int row, int column);
std::int64_t pgInteger(const PGresult* result, int row, int column);

// The same of a binary result: the bytes as they are, an integer of any
// width (0 for a value of another length).
std::string_view pgRaw(const PGresult* result, int row, int column);
std::int64_t pgBinaryInteger(const PGresult* result, int row, int column);

}  // namespace sorvanek::index
