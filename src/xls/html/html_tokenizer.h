#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvanek::xls::html {

// A forgiving tokenizer of HTML held in memory as UTF-8, the way browsers
// split tag soup: tags with their attributes, text with character
// references decoded; comments, declarations and processing instructions
// stepped over; the content of script, style and title dropped. Anything
// that is not a tag is text, so every input reads to its end.
class HtmlTokenizer {
public:
    enum class Token : std::uint8_t { StartTag, EndTag, Text, End };

    explicit HtmlTokenizer(std::string_view document) : doc_(document) {}

    Token next();

    // The tag's name in lower case.
    std::string_view name() const { return name_; }
    // The start tag's attribute of that lower-case name, references decoded;
    // empty when it has none.
    std::string_view attribute(std::string_view name) const;
    // The text, references decoded (white space as written).
    std::string_view text() const { return text_; }

    static constexpr std::size_t kMaxAttributes = 256;

private:
    Token readTag();
    void skipRawText(std::string_view tag);

    struct Attribute {
        std::string name;
        std::string value;
    };

    std::string_view doc_;
    std::size_t pos_ = 0;
    std::string name_;
    std::vector<Attribute> attributes_;
    std::size_t attributeCount_ = 0;
    std::string text_;
};

// Appends HTML text with its character references decoded: numeric ones,
// and the named ones that pages use (the Latin-1 set and a few more).
void appendDecodedHtmlText(std::string_view raw, std::string& out);

}  // namespace sorvanek::xls::html
