#include "index/postgresql_connection.h"

#include <cstdlib>
#include <utility>

namespace sorvanek::index {

void PgParameters::add(std::string value, int format, Oid type) {
    values_.push_back(std::move(value));
    formats_.push_back(format);
    types_.push_back(type);
}

void PgParameters::integers(const std::vector<std::int64_t>& values) {
    std::string array = "{";
    for (const std::int64_t value : values) {
        if (array.size() > 1) array.push_back(',');
        array += std::to_string(value);
    }
    array.push_back('}');
    add(std::move(array), 0, kBigintArrayType);
}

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
    for (std::size_t at = 2; at + 1 < length; at += 2) {
        const int high = hexDigit(value[at]);
        const int low = hexDigit(value[at + 1]);
        if (high < 0 || low < 0) break;
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    return bytes;
}

std::int64_t pgInteger(const PGresult* result, int row, int column) {
    return std::strtoll(PQgetvalue(result, row, column), nullptr, 10);
}

}  // namespace sorvanek::index
