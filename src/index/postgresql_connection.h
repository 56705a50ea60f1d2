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

    int count() const { return static_cast<int>(values_.size()); }
    const char* const* values();
    const int* lengths() const { return lengths_.data(); }
    const int* formats() const { return formats_.data(); }
    const Oid* types() const { return types_.data(); }

private:
    // The server's own numbers for the types, fixed in its catalog.
    static constexpr Oid kByteaType = 17;
    static constexpr Oid kBigintType = 20;
    static constexpr Oid kTextType = 25;
    static constexpr Oid kBigintArrayType = 1016;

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

}  // namespace sorvanek::index
