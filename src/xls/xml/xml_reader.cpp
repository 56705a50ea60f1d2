/*
 * Walks an XML document in memory with one forward-moving position and hands out start tags, end
 * tags and text as the caller asks. next() tells text from markup by its first byte and passes
 * markup to readMarkup(), which steps over what carries no content or calls the tag readers. Those
 * share the stack of open names, which matches end tags, limits depth and reveals a document that
 * stops too early. Results are views into the document or reused buffers, so a caller copies what
 * it keeps past the following next(). The first failure is final.
 */
#include "xls/xml/xml_reader.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "text/utf16.h"
#include "text/utf8.h"
#include "xls/file_format.h"

namespace sorvanek::xls::xml {
namespace {

bool isNameChar(unsigned char c) {
    return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
           c == '_' || c == '-' || c == '.';
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view localPart(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// A character reference's code point, or 0 when it names none.
char32_t characterReference(std::string_view digits) {
    // "x41" loses its prefix and gives 4 * 16 + 1 = 65; "65" gives 6 * 10 + 5, the same code
    // point. The caller has already taken off the '#'.
    const bool hexadecimal = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
    if (hexadecimal) digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 8) return 0;
    char32_t value = 0;
    for (char c : digits) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (hexadecimal && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (hexadecimal && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return 0;
        }
        value = value * (hexadecimal ? 16 : 10) + digit;
        // Tested after each digit, so value is at most 0x10FFFF before the next multiplication and
        // cannot overflow 32 bits.
        if (value > 0x10FFFF) return 0;
    }
    return value;
}

// The longest reference worth looking at: "&#x10FFFF;" and the predefined
// entities fit, so a '&' that no ';' follows soon is a '&' as written.
constexpr std::size_t kMaxReferenceLength = 12;

// A reference at the start of `raw` (which begins with '&'): appended
// decoded, or as written when it is no reference; answers its length.
std::size_t appendReference(std::string_view raw, std::string& out) {
    std::size_t semicolon = 1;
    const std::size_t most = std::min(raw.size(), kMaxReferenceLength + 1);
    while (semicolon < most && raw[semicolon] != ';' &&
           (isNameChar(static_cast<unsigned char>(raw[semicolon])) || raw[semicolon] == '#'))
        ++semicolon;
    if (semicolon == most || raw[semicolon] != ';') {
        out.push_back('&');
        // Just the '&' is consumed, so what follows is scanned again: in "&&amp;" the second '&'
        // still starts a reference, and the result is "&&".
        return 1;
    }
    const std::string_view name = raw.substr(1, semicolon - 1);
    if (name == "lt") {
        out.push_back('<');
    } else if (name == "gt") {
        out.push_back('>');
    } else if (name == "amp") {
        out.push_back('&');
    } else if (name == "quot") {
        out.push_back('"');
    } else if (name == "apos") {
        out.push_back('\'');
    } else if (name.starts_with('#')) {
        const char32_t cp = characterReference(name.substr(1));
        const bool valid = cp != 0 && !text::isSurrogate(cp);
        text::appendCodePointAsUtf8(valid ? cp : U'\uFFFD', out);
    } else {
        // An entity that only a DTD could declare: never expanded.
        out.append(raw.substr(0, semicolon + 1));
    }
    return semicolon + 1;
}

// The rules for a run of bytes. Text decodes references and line ends; AttributeValue also turns
// line ends and tabs into spaces; CharacterData is for CDATA sections, where '&' is an ordinary
// character.
enum class Content : std::uint8_t { Text, AttributeValue, CharacterData };

bool isSpecial(char c, Content content) {
    switch (content) {
        case Content::Text: return c == '&' || c == '\r';
        case Content::AttributeValue: return c == '&' || c == '\r' || c == '\n' || c == '\t';
        case Content::CharacterData: return c == '\r';
    }
    return false;
}

// For Text two searches replace the loop. They must name the same characters as isSpecial(): a run
// whose special characters are missed here is returned by decoded() as it stands.
bool holdsSpecial(std::string_view raw, Content content) {
    if (content == Content::Text)
        return raw.find('&') != std::string_view::npos || raw.find('\r') != std::string_view::npos;
    for (char c : raw)
        if (isSpecial(c, content)) return true;
    return false;
}

// Copies plain stretches whole and handles one special character at a time. What has been written
// is not scanned again, so "&amp;lt;" gives "&lt;" and not "<", and "&#10;" in an attribute value
// stays a line feed, while a line feed written directly becomes a space.
void appendDecoded(std::string_view raw, Content content, std::string& out) {
    const bool attributeValue = content == Content::AttributeValue;
    std::size_t at = 0;
    while (at < raw.size()) {
        std::size_t special = at;
        while (special < raw.size() && !isSpecial(raw[special], content)) ++special;
        out.append(raw.substr(at, special - at));
        if (special == raw.size()) return;
        const char c = raw[special];
        if (c == '&') {
            at = special + appendReference(raw.substr(special), out);
            continue;
        }
        // A line ends in LF alone, whichever way it was written; in an
        // attribute value every white space character is a space.
        at = special + 1;
        // In "a\r\nb" this moves at from 2 to 3, so that the pair gives one character instead of
        // two.
        if (c == '\r' && at < raw.size() && raw[at] == '\n') ++at;
        out.push_back(attributeValue ? ' ' : (c == '\r' ? '\n' : c));
    }
}

// The answer views raw when nothing needs decoding, and storage otherwise. In the second case it
// lasts until storage is next written, so two values needed together must not share one.
std::string_view decoded(std::string_view raw, std::string& storage, Content content) {
    if (!holdsSpecial(raw, content)) return raw;
    storage.clear();
    appendDecoded(raw, content, storage);
    return storage;
}

}  // namespace

void appendDecodedXmlText(std::string_view raw, std::string& out) { appendDecoded(raw, Content::Text, out); }

std::optional<std::string> utf16DocumentAsUtf8(std::string_view doc) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(doc[i]); };
    if (doc.size() < 4) return std::nullopt;
    bool littleEndian = false;
    std::size_t start = 0;
    if (at(0) == 0xFF && at(1) == 0xFE) {
        littleEndian = true;
        start = 2;
    } else if (at(0) == 0xFE && at(1) == 0xFF) {
        start = 2;
    } else {
        const Utf16Order order =
            utf16DeclarationOrder({reinterpret_cast<const std::uint8_t*>(doc.data()), doc.size()});
        if (order == Utf16Order::None) return std::nullopt;
        littleEndian = order == Utf16Order::LittleEndian;
    }
    // The division drops an odd last byte: 7 bytes with a byte order mark give (7 - 2) / 2 = 2
    // units.
    const std::size_t units = (doc.size() - start) / 2;
    std::u16string wide;
    wide.reserve(units);
    for (std::size_t i = 0; i < units; ++i) {
        const std::size_t byte = start + 2 * i;
        const unsigned low = littleEndian ? at(byte) : at(byte + 1);
        const unsigned high = littleEndian ? at(byte + 1) : at(byte);
        wide.push_back(static_cast<char16_t>(high << 8 | low));
    }
    std::string out;
    text::appendUtf16AsUtf8(wide.data(), wide.size(), out);
    return out;
}

// A document that needs no conversion is not copied, so its bytes must outlive the reader. After a
// conversion doc_ views converted_, and offset() and the positions in messages count bytes of the
// UTF-8 text, not of the input.
XmlReader::XmlReader(std::string_view document) : doc_(document) {
    if (std::optional<std::string> utf8 = utf16DocumentAsUtf8(document)) {
        converted_ = std::move(*utf8);
        doc_ = converted_;
    }
    if (doc_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
}

XmlReader::Node XmlReader::fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    last_ = Node::Error;
    return last_;
}

void XmlReader::skipSpace() {
    while (pos_ < doc_.size() && isSpace(doc_[pos_])) ++pos_;
}

// An overlong name gives the same empty result as a missing one. Start tags and attributes test
// for that; in an end tag an empty name cannot equal the open element's, so it fails there too.
std::string_view XmlReader::readName() {
    const std::size_t start = pos_;
    while (pos_ < doc_.size() && isNameChar(static_cast<unsigned char>(doc_[pos_]))) {
        ++pos_;
        if (pos_ - start > kMaxNameLength) return {};
    }
    return doc_.substr(start, pos_ - start);
}

bool XmlReader::skipPast(std::string_view terminator) {
    const std::size_t found = doc_.find(terminator, pos_);
    if (found == std::string_view::npos) return false;
    pos_ = found + terminator.size();
    return true;
}

// <!DOCTYPE name ... [ internal subset ]>: stepped over whole. Quoted
// literals and the bracketed subset may hold '>'.
bool XmlReader::skipDoctype() {
    // An open quote is tested first, so brackets and '>' inside a literal count for nothing.
    // Outside literals a '>' ends the declaration unless the subset is open, which passes over the
    // '>' of declarations within it.
    bool inSubset = false;
    char quote = 0;
    for (; pos_ < doc_.size(); ++pos_) {
        const char c = doc_[pos_];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            inSubset = true;
        } else if (c == ']') {
            inSubset = false;
        } else if (c == '>' && !inSubset) {
            ++pos_;
            return true;
        }
    }
    return false;
}

XmlReader::Node XmlReader::next() {
    if (last_ == Node::End || last_ == Node::Error) return last_;
    // A self-closing tag was read whole, so its end comes from this flag without moving pos_, and
    // name_ still holds its name. Popping here, not at the start, gives it the same depth() values
    // as a pair of tags.
    if (pendingEnd_) {
        pendingEnd_ = false;
        open_.pop_back();
        last_ = Node::EndElement;
        return last_;
    }
    while (true) {
        if (pos_ >= doc_.size()) {
            if (!open_.empty()) return fail("the document ends inside element <" + std::string(open_.back()) + ">");
            last_ = Node::End;
            return last_;
        }
        if (doc_[pos_] != '<') {
            const std::size_t lt = doc_.find('<', pos_);
            const std::size_t end = lt == std::string_view::npos ? doc_.size() : lt;
            const std::string_view raw = doc_.substr(pos_, end - pos_);
            // pos_ moves before the run can be skipped; otherwise the loop would meet the same
            // bytes again without end.
            pos_ = end;
            if (open_.empty()) continue;  // white space (or junk) around the root element
            text_ = decoded(raw, textStorage_, Content::Text);
            last_ = Node::Text;
            return last_;
        }
        Node node = Node::Text;
        if (readMarkup(node)) return node;
    }
}

// The order of the tests matters, as "<!" also begins comments and CDATA sections. The caller
// passes node as Text, so comparing it with Error tells a construct stepped over from one that
// failed.
bool XmlReader::readMarkup(Node& node) {
    const std::string_view rest = doc_.substr(pos_);
    if (rest.starts_with("<?")) {
        if (!skipPast("?>")) node = fail("a processing instruction is never closed");
        return node == Node::Error;
    }
    if (rest.starts_with("<!--")) {
        // Stepping past the opening keeps its hyphens from counting towards the terminator:
        // "<!-->" alone does not close the comment.
        pos_ += 4;
        if (!skipPast("-->")) node = fail("a comment is never closed");
        return node == Node::Error;
    }
    if (rest.starts_with("<![CDATA[")) {
        const std::size_t start = pos_ + 9;
        pos_ = start;
        if (!skipPast("]]>")) {
            node = fail("a CDATA section is never closed");
            return true;
        }
        // pos_ is now past "]]>", so the content ends at pos_ - 3. An empty section gives no node.
        if (open_.empty() || pos_ - 3 == start) return false;
        text_ = decoded(doc_.substr(start, pos_ - 3 - start), textStorage_, Content::CharacterData);
        node = last_ = Node::Text;
        return true;
    }
    if (rest.starts_with("<!")) {
        if (!open_.empty()) {
            node = fail("a declaration inside an element at " + std::to_string(pos_));
            return true;
        }
        pos_ += 2;
        if (!skipDoctype()) node = fail("a document type declaration is never closed");
        return node == Node::Error;
    }
    node = rest.starts_with("</") ? readEndTag() : readStartTag();
    return true;
}

XmlReader::Node XmlReader::readStartTag() {
    const std::size_t tagStart = pos_;
    ++pos_;
    const std::string_view name = readName();
    if (name.empty()) return fail("no element name at " + std::to_string(tagStart));
    if (open_.size() >= kMaxDepth)
        return fail("elements nested deeper than " + std::to_string(kMaxDepth) + " at " + std::to_string(tagStart));
    attributes_.clear();
    std::size_t stored = 0;
    while (true) {
        skipSpace();
        if (pos_ >= doc_.size()) return fail("the tag at " + std::to_string(tagStart) + " is never closed");
        if (doc_[pos_] == '>') {
            ++pos_;
            selfClosing_ = false;
            break;
        }
        if (doc_[pos_] == '/') {
            if (pos_ + 1 >= doc_.size() || doc_[pos_ + 1] != '>')
                return fail("a stray '/' in the tag at " + std::to_string(tagStart));
            pos_ += 2;
            selfClosing_ = true;
            break;
        }
        const std::string_view attributeName = readName();
        if (attributeName.empty()) return fail("a malformed attribute in the tag at " + std::to_string(tagStart));
        skipSpace();
        if (pos_ >= doc_.size() || doc_[pos_] != '=')
            return fail("attribute " + std::string(attributeName) + " without a value at " + std::to_string(pos_));
        ++pos_;
        skipSpace();
        if (pos_ >= doc_.size() || (doc_[pos_] != '"' && doc_[pos_] != '\''))
            return fail("attribute " + std::string(attributeName) + " without quotes at " + std::to_string(pos_));
        const char quote = doc_[pos_++];
        const std::size_t valueEnd = doc_.find(quote, pos_);
        if (valueEnd == std::string_view::npos) return fail("an attribute value is never closed");
        if (valueEnd - pos_ > kMaxAttributeLength)
            return fail("an attribute value longer than " + std::to_string(kMaxAttributeLength) + " bytes");
        const std::string_view raw = doc_.substr(pos_, valueEnd - pos_);
        pos_ = valueEnd + 1;
        if (attributes_.size() >= kMaxAttributes)
            return fail("more than " + std::to_string(kMaxAttributes) + " attributes in the tag at " +
                        std::to_string(tagStart));
        std::string_view value = raw;
        if (holdsSpecial(raw, Content::AttributeValue)) {
            if (attributeStorage_.size() <= stored) attributeStorage_.emplace_back();
            value = decoded(raw, attributeStorage_[stored++], Content::AttributeValue);
        }
        attributes_.push_back({attributeName, localPart(attributeName), value});
    }
    // The element is recorded once its tag has been read to the end, so a tag that fails part way
    // leaves the stack and the names unchanged.
    name_ = name;
    localName_ = localPart(name);
    open_.push_back(name);
    pendingEnd_ = selfClosing_;
    last_ = Node::StartElement;
    return last_;
}

XmlReader::Node XmlReader::readEndTag() {
    pos_ += 2;
    const std::string_view name = readName();
    skipSpace();
    if (pos_ >= doc_.size() || doc_[pos_] != '>') return fail("a malformed end tag at " + std::to_string(pos_));
    ++pos_;
    // Names are compared in full, prefix and letter case included, so "b:x" does not close "a:x".
    // The pop comes after the check: at an EndElement depth() no longer counts the closed element.
    if (open_.empty() || open_.back() != name) {
        std::string what = "end tag </";
        what.append(name).append("> does not close ");
        if (open_.empty()) {
            what += "any element";
        } else {
            what.append("<").append(open_.back()).append(">");
        }
        return fail(what);
    }
    name_ = name;
    localName_ = localPart(name);
    selfClosing_ = false;
    open_.pop_back();
    last_ = Node::EndElement;
    return last_;
}

// Prefixes are ignored: "r:id" and "id" both answer to "id", and the one written first wins. The
// list stays until the next start tag replaces it, so an outer element's attributes must be read
// before moving on to its children.
std::string_view XmlReader::attribute(std::string_view localName, std::string_view fallback) const {
    for (const Attribute& a : attributes_)
        if (a.localName == localName) return a.value;
    return fallback;
}

std::string_view XmlReader::attributeQualified(std::string_view name, std::string_view fallback) const {
    for (const Attribute& a : attributes_)
        if (a.name == name) return a.value;
    return fallback;
}

bool XmlReader::hasAttribute(std::string_view localName) const {
    for (const Attribute& a : attributes_)
        if (a.localName == localName) return true;
    return false;
}

}  // namespace sorvanek::xls::xml
