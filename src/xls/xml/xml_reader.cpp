/*
 * Splits XML into start, end and text nodes, one per call of next(), using views into the document
 * and copying text only where a reference must be decoded. next() takes text itself and hands
 * markup to readMarkup(), which steps over what yields no node and passes tags on to the tag
 * readers. They share pos_, which only moves forward, and open_, the stack of element names that
 * end tags are checked against. The first failure is kept and ends the reading. The document's
 * bytes must outlive the reader.
 */
#include "xls/xml/xml_reader.h"

#include <cstring>

#include "text/utf16.h"
#include "text/utf8.h"

namespace sorvanek::xls::xml {
namespace {

bool isNameChar(unsigned char c) {
    // Bytes from 0x80 up pass, so a name may hold UTF-8 sequences without their being decoded.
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
    const bool hexadecimal = !digits.empty() && (digits[0] == 'x' || digits[0] == 'X');
    if (hexadecimal) digits.remove_prefix(1);
    // Eight digits are enough for 0x10FFFF in either base, with room for leading zeros.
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
        // Checked after each digit, so value is at most 0x10FFFF before the next multiplication
        // and cannot overflow 32 bits. "x41" runs 4, then 4 * 16 + 1 = 65; "1114112" is one past
        // the limit and gives 0.
        if (value > 0x10FFFF) return 0;
    }
    return value;
}

}  // namespace

void appendDecodedXmlText(std::string_view raw, std::string& out) {
    std::size_t at = 0;
    while (at < raw.size()) {
        const std::size_t amp = raw.find('&', at);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(at));
            return;
        }
        out.append(raw.substr(at, amp - at));
        const std::size_t semicolon = raw.find(';', amp + 1);
        // The longest name looked up has 11 bytes; "#x0010FFFF" needs 10. With no ';' that near,
        // the '&' is plain text and the scan resumes right behind it, so a later reference is
        // still found.
        if (semicolon == std::string_view::npos || semicolon - amp > 12) {
            out.push_back('&');
            at = amp + 1;
            continue;
        }
        const std::string_view name = raw.substr(amp + 1, semicolon - amp - 1);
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
            // "&#0;", "&#xD800;" and "&#x110000;" all fail here and become U+FFFD.
            const bool valid = cp != 0 && !text::isSurrogate(cp);
            text::appendCodePointAsUtf8(valid ? cp : U'\uFFFD', out);
        } else {
            // An entity that only a DTD could declare: never expanded.
            out.append(raw.substr(amp, semicolon - amp + 1));
        }
        // Goes on behind the ';' and never rereads the output, so "&amp;lt;" gives "&lt;" and is
        // not decoded twice.
        at = semicolon + 1;
    }
}

XmlReader::XmlReader(std::string_view document) : doc_(document) {
    // The byte order mark is skipped, yet offsets still count its three bytes.
    if (doc_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
}

XmlReader::Node XmlReader::fail(std::string why) {
    // The first reason wins. With last_ set to Error, next() returns at once from then on, and
    // pos_ stays where the reading broke off.
    if (error_.empty()) error_ = std::move(why);
    last_ = Node::Error;
    return last_;
}

void XmlReader::skipSpace() {
    while (pos_ < doc_.size() && isSpace(doc_[pos_])) ++pos_;
}

std::string_view XmlReader::readName() {
    const std::size_t start = pos_;
    while (pos_ < doc_.size() && isNameChar(static_cast<unsigned char>(doc_[pos_]))) {
        ++pos_;
        // An overlong name gives the same empty result as no name at all, so one test for empty
        // covers both.
        if (pos_ - start > kMaxNameLength) return {};
    }
    return doc_.substr(start, pos_ - start);
}

bool XmlReader::skipPast(std::string_view terminator) {
    const std::size_t found = doc_.find(terminator, pos_);
    // On failure pos_ is left where the search began, which is the offset reported to the caller.
    if (found == std::string_view::npos) return false;
    pos_ = found + terminator.size();
    return true;
}

// <!DOCTYPE name ... [ internal subset ]>: stepped over whole. Quoted
// literals and the bracketed subset may hold '>'.
bool XmlReader::skipDoctype() {
    bool inSubset = false;
    char quote = 0;
    for (; pos_ < doc_.size(); ++pos_) {
        const char c = doc_[pos_];
        // Within quotes only the matching quote counts: when the subset declares an entity with
        // the value "]>", those two characters neither close the subset nor end the declaration.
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

std::string_view XmlReader::decode(std::string_view raw, std::string& storage) {
    // Text without '&' comes back as a view of the document itself. Otherwise the view points into
    // storage and holds only until storage is written again, for text() at the next text node with
    // a reference.
    if (raw.find('&') == std::string_view::npos) return raw;
    storage.clear();
    appendDecodedXmlText(raw, storage);
    return storage;
}

XmlReader::Node XmlReader::next() {
    if (last_ == Node::End || last_ == Node::Error) return last_;
    // Second half of a self-closing element. Its name is still in name_, but it is popped first:
    // for a self-closed root, depth() is 1 at the StartElement and 0 at the EndElement.
    if (pendingEnd_) {
        pendingEnd_ = false;
        open_.pop_back();
        last_ = Node::EndElement;
        return last_;
    }
    while (true) {
        if (pos_ >= doc_.size()) {
            // Running out of input is a regular end only with no element open; an empty document
            // therefore gives End, not Error.
            if (!open_.empty()) return fail("the document ends inside element <" + std::string(open_.back()) + ">");
            last_ = Node::End;
            return last_;
        }
        if (doc_[pos_] != '<') {
            // Text runs to the next '<' or to the end of the document. A comment in the middle
            // splits it: "ab", a comment and "cd" give two Text nodes, so a caller that wants the
            // whole text must join them.
            const std::size_t lt = doc_.find('<', pos_);
            const std::size_t end = lt == std::string_view::npos ? doc_.size() : lt;
            const std::string_view raw = doc_.substr(pos_, end - pos_);
            pos_ = end;
            if (open_.empty()) continue;  // white space (or junk) around the root element
            text_ = decode(raw, textStorage_);
            last_ = Node::Text;
            return last_;
        }
        // Text serves as "no failure yet": readMarkup() compares node with Error to tell markup it
        // stepped over from markup that is broken.
        Node node = Node::Text;
        if (readMarkup(node)) return node;
    }
}

bool XmlReader::readMarkup(Node& node) {
    const std::string_view rest = doc_.substr(pos_);
    if (rest.starts_with("<?")) {
        if (!skipPast("?>")) node = fail("a processing instruction is never closed");
        return node == Node::Error;
    }
    // Comments and CDATA sections begin with the same two characters as a declaration, so both
    // must be tested before it.
    if (rest.starts_with("<!--")) {
        // The opener is passed first; otherwise its own two dashes followed by '>' would count as
        // the closing mark.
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
        // pos_ - 3 is where the closing mark begins, so equality with start means an empty
        // section, which yields no node. With start 9 and the mark at 12, pos_ is 15 and the text
        // is the 3 bytes from 9, left undecoded.
        if (open_.empty() || pos_ - 3 == start) return false;
        text_ = doc_.substr(start, pos_ - 3 - start);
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
    // Tested before the push, so 256 elements may be open and one more fails.
    if (open_.size() >= kMaxDepth)
        return fail("elements nested deeper than " + std::to_string(kMaxDepth) + " at " + std::to_string(tagStart));
    // Cleared only here, so the list keeps the last start tag's attributes during the text and end
    // nodes that follow it.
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
        if (raw.find('&') != std::string_view::npos) {
            if (attributeStorage_.size() <= stored) attributeStorage_.emplace_back();
            value = decode(raw, attributeStorage_[stored++]);
        }
        attributes_.push_back({attributeName, localPart(attributeName), value});
    }
    // Names are stored and the element is pushed only once the tag is complete, so a failed tag
    // leaves open_ as it was. A self-closing element is pushed as well; pendingEnd_ makes the next
    // call pop it.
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
    // Qualified names are compared, so an end tag with another prefix does not match even when the
    // local names agree. On a mismatch open_ is left alone, and depth() still counts the element.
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

std::string_view XmlReader::attribute(std::string_view localName, std::string_view fallback) const {
    // The first match in document order wins, also when two prefixes share a local name. An
    // attribute that is present but empty gives its empty value, not the fallback; hasAttribute()
    // tells an empty value from a missing one.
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
