#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorvanek::xls::xml {

// A pull reader of XML held in memory as UTF-8 (or UTF-16, which it converts
// first). It knows only what workbook parts use: elements, attributes, text,
// CDATA, the five predefined entities and character references. Line ends
// come as LF alone, as XML has them read. A document type declaration is stepped over
// unread, so no DTD is loaded, no entity is declared and nothing is fetched;
// any other entity reference stays in the text as written. Depth, names and
// attributes are bounded, so hostile input costs time and memory in
// proportion to its size.
class XmlReader {
public:
    enum class Node : std::uint8_t { StartElement, EndElement, Text, End, Error };

    explicit XmlReader(std::string_view document);
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // The next node. A self-closing element gives a StartElement (with
    // selfClosing()) followed by its EndElement. After End or Error, the same
    // again.
    Node next();

    // The current element's name without its namespace prefix, and with it.
    std::string_view localName() const { return localName_; }
    std::string_view qualifiedName() const { return name_; }
    bool selfClosing() const { return selfClosing_; }
    // Elements open around the current node (the current start element
    // included).
    std::size_t depth() const { return open_.size(); }

    // The value of the current start element's attribute whose local name is
    // `localName`, entities decoded; `fallback` when it has none.
    std::string_view attribute(std::string_view localName, std::string_view fallback = {}) const;
    // The same for a qualified name ("ss:Type"), for documents whose
    // prefixes tell attributes apart.
    std::string_view attributeQualified(std::string_view name, std::string_view fallback = {}) const;
    bool hasAttribute(std::string_view localName) const;

    // The current text node (a run of character data or one CDATA section),
    // entities decoded.
    std::string_view text() const { return text_; }

    // Why the document could not be read, and the byte offset there.
    const std::string& error() const { return error_; }
    std::size_t offset() const { return pos_; }

    static constexpr std::size_t kMaxDepth = 256;
    static constexpr std::size_t kMaxAttributes = 256;
    static constexpr std::size_t kMaxNameLength = 1024;
    static constexpr std::size_t kMaxAttributeLength = std::size_t{1} << 20;

private:
    struct Attribute {
        std::string_view name;
        std::string_view localName;
        std::string_view value;  // raw, or decoded into storage
    };

    Node fail(std::string why);
    // Reads the markup at pos_; false when it was one to step over (a
    // comment, a processing instruction, the document type).
    bool readMarkup(Node& node);
    Node readStartTag();
    Node readEndTag();
    bool skipPast(std::string_view terminator);
    bool skipDoctype();
    std::string_view readName();
    void skipSpace();

    std::string converted_;  // a UTF-16 document as UTF-8
    std::string_view doc_;
    std::size_t pos_ = 0;
    std::string_view name_;
    std::string_view localName_;
    bool selfClosing_ = false;
    bool pendingEnd_ = false;
    std::vector<std::string_view> open_;
    std::vector<Attribute> attributes_;
    std::vector<std::string> attributeStorage_;
    std::string_view text_;
    std::string textStorage_;
    std::string error_;
    Node last_ = Node::Text;
};

// Appends character data as XML has it read: CR LF and a lone CR as LF, the
// five predefined entities and &#N; / &#xN; decoded. An unknown or
// malformed reference is kept as written; a reference to no character gives
// U+FFFD.
void appendDecodedXmlText(std::string_view raw, std::string& out);

// A document in UTF-16 (told by its byte order mark, or by the "<?xml" that a
// declaration begins with) as UTF-8; nothing for any other. For callers that
// keep offsets into a document; XmlReader converts by itself.
std::optional<std::string> utf16DocumentAsUtf8(std::string_view document);

}  // namespace sorvanek::xls::xml
