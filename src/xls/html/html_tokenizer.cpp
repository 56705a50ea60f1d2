/*
 * Splits HTML held in memory into start tags, end tags and stretches of text, decoding character
 * references on the way. A caller loops over next() until Token::End and reads name(), attribute()
 * or text() between calls; these return views of buffers that later calls overwrite. next()
 * decides at pos_ what comes and hands tags to readTag(), which calls skipRawText() for elements
 * whose content is dropped. pos_ moves forward with each token, so broken markup comes to an end
 * too.
 */
#include "xls/html/html_tokenizer.h"

#include <array>
#include <cctype>

#include "text/ascii.h"
#include "text/utf8.h"

namespace sorvanek::xls::html {
namespace {

// These tests compare ASCII ranges directly, so no locale changes them, and the bytes of a longer
// UTF-8 sequence are neither space nor letter.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAlnum(char c) { return isLetter(c) || (c >= '0' && c <= '9'); }

// The names of U+00A0 to U+00FF, in order.
constexpr std::array<std::string_view, 96> kLatin1Names = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

// Outside the Latin-1 run the position gives no code point, so each entry carries its own. Case
// counts: "dagger" and "Dagger" are two characters.
constexpr struct {
    std::string_view name;
    char32_t codePoint;
} kOtherNames[] = {
    {"amp", U'&'},          {"lt", U'<'},           {"gt", U'>'},           {"quot", U'"'},
    {"apos", U'\''},        {"euro", U'\u20AC'},    {"trade", U'\u2122'},   {"hellip", U'\u2026'},
    {"mdash", U'\u2014'},   {"ndash", U'\u2013'},   {"lsquo", U'\u2018'},   {"rsquo", U'\u2019'},
    {"ldquo", U'\u201C'},   {"rdquo", U'\u201D'},   {"sbquo", U'\u201A'},   {"bdquo", U'\u201E'},
    {"bull", U'\u2022'},    {"dagger", U'\u2020'},  {"Dagger", U'\u2021'},  {"permil", U'\u2030'},
    {"lsaquo", U'\u2039'},  {"rsaquo", U'\u203A'},  {"ensp", U'\u2002'},    {"emsp", U'\u2003'},
    {"thinsp", U'\u2009'},  {"zwnj", U'\u200C'},    {"zwj", U'\u200D'},     {"minus", U'\u2212'},
    {"larr", U'\u2190'},    {"rarr", U'\u2192'},    {"uarr", U'\u2191'},    {"darr", U'\u2193'},
    {"OElig", U'\u0152'},   {"oelig", U'\u0153'},   {"Scaron", U'\u0160'},  {"scaron", U'\u0161'},
    {"Yuml", U'\u0178'},    {"fnof", U'\u0192'},    {"circ", U'\u02C6'},    {"tilde", U'\u02DC'},
};

// The code point of a named reference; 0 for a name we do not know.
char32_t namedReference(std::string_view name) {
    // The position is the code point less 0xA0: "copy" stands at index 9 and gives 0xA9. An entry
    // added or moved in that table would shift those after it.
    for (std::size_t i = 0; i < kLatin1Names.size(); ++i)
        if (kLatin1Names[i] == name) return static_cast<char32_t>(0xA0 + i);
    for (const auto& e : kOtherNames)
        if (e.name == name) return e.codePoint;
    // No entry has the code point 0, so it can mark an unknown name.
    return 0;
}

// The Windows-1252 characters that browsers read for references to the C1
// controls 0x80-0x9F, as pages written on Windows use them.
constexpr std::array<char32_t, 32> kC1AsWindows1252 = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

}  // namespace

// Copies raw up to an '&', then tries a numeric or named reference there. `at` is the first byte
// not yet dealt with. Where no reference is found, just the '&' is written and the next round
// copies what follows, so an unknown reference comes out as written.
void appendDecodedHtmlText(std::string_view raw, std::string& out) {
    std::size_t at = 0;
    while (at < raw.size()) {
        const std::size_t amp = raw.find('&', at);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(at));
            return;
        }
        out.append(raw.substr(at, amp - at));
        at = amp + 1;
        if (at < raw.size() && raw[at] == '#') {
            std::size_t end = at + 1;
            const bool hex = end < raw.size() && (raw[end] == 'x' || raw[end] == 'X');
            if (hex) ++end;
            const std::size_t digitsStart = end;
            char32_t value = 0;
            // Eight digits at most keep value within 32 bits: eight hex digits fill them exactly.
            // The cast is needed because isxdigit must not be given a negative char.
            while (end < raw.size() && end - digitsStart < 8 &&
                   (hex ? std::isxdigit(static_cast<unsigned char>(raw[end])) != 0 : raw[end] >= '0' && raw[end] <= '9')) {
                const char c = raw[end];
                // Setting bit 0x20 lowers a hex letter, so 'F' counts as 'f', 15. For "&#x41;"
                // value becomes 4, then 4 * 16 + 1 = 65, the letter A.
                const unsigned digit = c <= '9' ? static_cast<unsigned>(c - '0')
                                                : static_cast<unsigned>((c | 0x20) - 'a' + 10);
                value = value * (hex ? 16 : 10) + digit;
                ++end;
            }
            // Without digits, as in "&#;", `at` still points to the '#', which is then copied as
            // plain text.
            if (end == digitsStart) {
                out.push_back('&');
                continue;
            }
            if (end < raw.size() && raw[end] == ';') ++end;
            // "&#147;" is 0x93, index 19, and becomes U+201C, a left double quotation mark. This
            // comes before the validity test, which would let the control character through.
            if (value >= 0x80 && value <= 0x9F) value = kC1AsWindows1252[value - 0x80];
            // Zero, surrogates (which UTF-8 may not encode) and values above 0x10FFFF become
            // U+FFFD, the replacement character.
            const bool valid = value != 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
            text::appendCodePointAsUtf8(valid ? value : U'\uFFFD', out);
            at = end;
            continue;
        }
        // The run of letters and digits must be a known name as a whole: "&copy2" is not read as
        // "&copy" and a 2. The longest name in the tables has six characters.
        std::size_t end = at;
        while (end < raw.size() && end - at < 10 && isAlnum(raw[end])) ++end;
        const std::string_view name = raw.substr(at, end - at);
        const char32_t value = name.empty() ? 0 : namedReference(name);
        if (value == 0) {
            out.push_back('&');
            continue;
        }
        text::appendCodePointAsUtf8(value, out);
        at = end < raw.size() && raw[end] == ';' ? end + 1 : end;
    }
}

// Entries past attributeCount_ are left over from earlier tags and are not looked at. When a tag
// repeats a name, the first one wins. A missing attribute and an empty one look the same.
std::string_view HtmlTokenizer::attribute(std::string_view name) const {
    for (std::size_t i = 0; i < attributeCount_; ++i)
        if (attributes_[i].name == name) return attributes_[i].value;
    return {};
}

HtmlTokenizer::Token HtmlTokenizer::next() {
    while (pos_ < doc_.size()) {
        if (doc_[pos_] == '<') {
            const std::string_view rest = doc_.substr(pos_);
            // Comments are tested before other "<!" markup because they may hold a '>' and end at
            // "-->". One that never closes takes the rest of the document.
            if (rest.starts_with("<!--")) {
                const std::size_t end = doc_.find("-->", pos_ + 4);
                pos_ = end == std::string_view::npos ? doc_.size() : end + 3;
                continue;
            }
            if (rest.size() >= 2 && (rest[1] == '!' || rest[1] == '?')) {
                const std::size_t end = doc_.find('>', pos_);
                pos_ = end == std::string_view::npos ? doc_.size() : end + 1;
                continue;
            }
            const bool endTag = rest.size() >= 2 && rest[1] == '/';
            const std::size_t nameAt = endTag ? 2 : 1;
            // Without a letter here a '<' is text: "a < b" comes out as two Text tokens, "a " and
            // "< b".
            if (rest.size() > nameAt && isLetter(rest[nameAt])) return readTag();
            if (endTag) {
                // "</ >" and the like: a bogus comment.
                const std::size_t end = doc_.find('>', pos_);
                pos_ = end == std::string_view::npos ? doc_.size() : end + 1;
                continue;
            }
        }
        // Text up to the next '<' that may open markup.
        std::size_t end = doc_.find('<', pos_ + 1);
        // The search began one byte past pos_, so a '<' that opens no tag is consumed and the loop
        // cannot stand still.
        if (end == std::string_view::npos) end = doc_.size();
        text_.clear();
        // Decoding after the split keeps "&lt;" as text; it cannot open a tag.
        appendDecodedHtmlText(doc_.substr(pos_, end - pos_), text_);
        pos_ = end;
        return Token::Text;
    }
    return Token::End;
}

// Reads the tag at pos_. next() has checked that a letter follows the '<' or "</", so the byte
// after the '<' exists.
HtmlTokenizer::Token HtmlTokenizer::readTag() {
    const bool endTag = doc_[pos_ + 1] == '/';
    pos_ += endTag ? 2 : 1;
    const std::size_t nameStart = pos_;
    while (pos_ < doc_.size() && !isSpace(doc_[pos_]) && doc_[pos_] != '/' && doc_[pos_] != '>') ++pos_;
    name_ = text::loweredAscii(doc_.substr(nameStart, pos_ - nameStart));
    attributeCount_ = 0;
    while (pos_ < doc_.size()) {
        while (pos_ < doc_.size() && (isSpace(doc_[pos_]) || doc_[pos_] == '/')) ++pos_;
        if (pos_ >= doc_.size()) break;
        if (doc_[pos_] == '>') {
            ++pos_;
            break;
        }
        const std::size_t attributeStart = pos_;
        while (pos_ < doc_.size() && !isSpace(doc_[pos_]) && doc_[pos_] != '/' && doc_[pos_] != '>' &&
               doc_[pos_] != '=')
            ++pos_;
        if (pos_ == attributeStart) ++pos_;  // a lone '=': stepped over
        const std::string_view attributeName = doc_.substr(attributeStart, pos_ - attributeStart);
        // `look` runs ahead over white space so that "colspan = 2" is one attribute. Without a '='
        // there, pos_ has not moved and the next word starts a new attribute.
        std::size_t look = pos_;
        while (look < doc_.size() && isSpace(doc_[look])) ++look;
        std::string_view raw;
        if (look < doc_.size() && doc_[look] == '=') {
            pos_ = look + 1;
            while (pos_ < doc_.size() && isSpace(doc_[pos_])) ++pos_;
            if (pos_ < doc_.size() && (doc_[pos_] == '"' || doc_[pos_] == '\'')) {
                const char quote = doc_[pos_++];
                std::size_t end = doc_.find(quote, pos_);
                if (end == std::string_view::npos) end = doc_.size();
                raw = doc_.substr(pos_, end - pos_);
                pos_ = end < doc_.size() ? end + 1 : end;
            } else {
                // A '/' does not end an unquoted value, since paths contain it.
                const std::size_t valueStart = pos_;
                while (pos_ < doc_.size() && !isSpace(doc_[pos_]) && doc_[pos_] != '>') ++pos_;
                raw = doc_.substr(valueStart, pos_ - valueStart);
            }
        }
        // The value had to be read in any case to find the '>' that really ends the tag. In an end
        // tag, or past the limit, it is just not stored.
        if (endTag || attributeCount_ >= kMaxAttributes) continue;
        if (attributes_.size() <= attributeCount_) attributes_.emplace_back();
        Attribute& a = attributes_[attributeCount_++];
        a.name = text::loweredAscii(attributeName);
        a.value.clear();
        appendDecodedHtmlText(raw, a.value);
    }
    // The start tag is still returned; pos_ then stands at the end tag, which the next call reads
    // as a token of its own.
    if (!endTag && (name_ == "script" || name_ == "style" || name_ == "title" || name_ == "template" ||
                    name_ == "xml")) {
        skipRawText(name_);
    }
    return endTag ? Token::EndTag : Token::StartTag;
}

// Steps over the content of an element whose text is no part of the page,
// to its end tag (or the end of the document).
void HtmlTokenizer::skipRawText(std::string_view tag) {
    const std::string close = "</" + std::string(tag);
    while (pos_ < doc_.size()) {
        const std::size_t lt = doc_.find("</", pos_);
        if (lt == std::string_view::npos) {
            pos_ = doc_.size();
            return;
        }
        // Compared in lower case, so "</SCRIPT" closes "script" as well.
        if (text::loweredAscii(doc_.substr(lt, close.size())) == close) {
            pos_ = lt;
            return;
        }
        pos_ = lt + 2;
    }
}

}  // namespace sorvanek::xls::html
