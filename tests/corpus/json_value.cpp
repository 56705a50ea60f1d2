/*
 * Turns one JSON text into a tree of JsonValue nodes by recursive descent and gives lenient access
 * to the finished tree. The parser keeps a single cursor into the text; parseValue picks the kind
 * of value from its first character and fills a node that its caller has already placed in the
 * tree. A failure at any depth travels up as false and ends as an empty optional, so a half-filled
 * tree does not reach the caller. Lookups are forgiving instead: a missing key gives a null node,
 * and a node that is no number reads as 0.
 */
#include "json_value.h"

#include <cctype>
#include <cstdlib>

#include "text/utf16.h"
#include "text/utf8.h"

namespace sorvanek::corpus {

namespace {

// Holds a view of the text, which must outlive the parser; the strings put into the tree are
// copies. pos_ never passes text_.size(), and the substr calls rely on that, since they throw
// beyond the end.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::optional<JsonValue> document() {
        JsonValue value;
        if (!parseValue(value, 0)) return std::nullopt;
        // Only white space may follow the value, so "{} x" is refused although its object parsed.
        skipSpace();
        if (pos_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    // Bounds the recursion, so that deep nesting fails instead of exhausting the stack. The
    // outermost value has depth 0: 65 nested arrays parse, a 66th does not.
    static constexpr int kMaxDepth = 64;

    void skipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' ||
                                       text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    bool consume(char c) {
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    bool literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // On a bad digit pos_ stays where the reading stopped, so a caller that wants to go on must
    // restore it.
    bool hex4(char32_t& unit) {
        if (pos_ + 4 > text_.size()) return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            unit <<= 4;
            if (c >= '0' && c <= '9') unit |= static_cast<char32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') unit |= static_cast<char32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') unit |= static_cast<char32_t>(c - 'A' + 10);
            else return false;
        }
        return true;
    }

    bool parseString(std::string& out) {
        if (!consume('"')) return false;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') return true;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (pos_ >= text_.size()) return false;
            const char escaped = text_[pos_++];
            switch (escaped) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '/': out.push_back('/'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u': {
                    char32_t unit = 0;
                    if (!hex4(unit)) return false;
                    // A character above U+FFFF is written as two escapes: D83D followed by DE00 is
                    // U+1F600. If the second escape is no low surrogate, the cursor returns to its
                    // backslash and the loop reads it again as an escape of its own.
                    if (text::isHighSurrogate(unit) && text_.substr(pos_, 2) == "\\u") {
                        const std::size_t mark = pos_;
                        pos_ += 2;
                        char32_t low = 0;
                        if (hex4(low) && text::isLowSurrogate(low)) {
                            unit = text::codePointOfPair(unit, low);
                        } else {
                            pos_ = mark;
                        }
                    }
                    text::appendCodePointAsUtf8(unit, out);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }

    bool parseValue(JsonValue& value, int depth) {
        if (depth > kMaxDepth) return false;
        skipSpace();
        if (pos_ >= text_.size()) return false;
        const char c = text_[pos_];
        if (c == '"') {
            value.type = JsonValue::Type::String;
            return parseString(value.text);
        }
        if (c == '{') {
            ++pos_;
            value.type = JsonValue::Type::Object;
            if (consume('}')) return true;
            // The empty object has already returned, so each comma must be followed by another
            // member; this refuses a trailing comma.
            do {
                std::string key;
                if (!parseString(key) || !consume(':')) return false;
                if (!parseValue(value.members[key], depth + 1)) return false;
            } while (consume(','));
            return consume('}');
        }
        if (c == '[') {
            ++pos_;
            value.type = JsonValue::Type::Array;
            if (consume(']')) return true;
            do {
                // The element is parsed in place. The reference from back() stays valid because
                // the nested call grows only the element's own items, not this vector.
                value.items.emplace_back();
                if (!parseValue(value.items.back(), depth + 1)) return false;
            } while (consume(','));
            return consume(']');
        }
        if (literal("true")) {
            value.type = JsonValue::Type::Boolean;
            value.boolean = true;
            return true;
        }
        if (literal("false")) {
            value.type = JsonValue::Type::Boolean;
            return true;
        }
        if (literal("null")) return true;
        const std::size_t start = pos_;
        // The cast matters: isdigit is undefined for the negative values that bytes above 0x7F
        // have where char is signed.
        while (pos_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '-' ||
                                       text_[pos_] == '+' || text_[pos_] == '.' || text_[pos_] == 'e' ||
                                       text_[pos_] == 'E')) {
            ++pos_;
        }
        // No number character at all means that no value starts here, as with the closing bracket
        // in "[1,]".
        if (pos_ == start) return false;
        value.type = JsonValue::Type::Number;
        value.text = std::string(text_.substr(start, pos_ - start));
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

const JsonValue& JsonValue::operator[](std::string_view key) const {
    // One shared null node serves every missing key, so lookups can be chained through absent
    // members and the returned reference does not dangle.
    static const JsonValue null;
    const auto found = members.find(key);
    return found == members.end() ? null : found->second;
}

// strtoll stops at the first character that does not fit a decimal integer, so "12.5" gives 12.
long long JsonValue::integer() const { return type == Type::Number ? std::strtoll(text.c_str(), nullptr, 10) : 0; }

std::optional<JsonValue> parseJson(std::string_view text) { return Parser(text).document(); }

}  // namespace sorvanek::corpus
