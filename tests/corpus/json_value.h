#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvanek::corpus {

// Just enough JSON for the oracle's records: objects, arrays, strings,
// numbers, booleans and null. Numbers keep their text.
struct JsonValue {
    enum class Type { Null, Boolean, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    std::string text;  // String: the decoded UTF-8; Number: as written
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue, std::less<>> members;

    // The member `key`, or a null value when there is none.
    const JsonValue& operator[](std::string_view key) const;
    bool isTrue() const { return type == Type::Boolean && boolean; }
    long long integer() const;  // a Number's value, 0 for anything else
};

// Parses one JSON document; nothing when it is not well formed.
std::optional<JsonValue> parseJson(std::string_view text);

}  // namespace sorvanek::corpus
