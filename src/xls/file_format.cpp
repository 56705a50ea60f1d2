/*
 * Tells a file's format from its first bytes by a chain of tests, from exact signatures down to a
 * guess at whether the bytes are text. The order counts, since the later and looser tests rely on
 * the earlier ones having failed. describeContent and unknownFormatError cut their input to
 * kFormatHeadSize and run the same detection, so that messages agree with it; detectFileFormat
 * looks at all it is given and leaves the cut to its caller.
 */
#include "xls/file_format.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "text/ascii.h"
#include "xls/biff/biff_opcodes.h"
#include "xls/byte_cursor.h"

namespace sorvanek::xls {
namespace {

constexpr std::uint8_t kCompoundSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view prefix) {
    return bytes.size() >= prefix.size() && std::memcmp(bytes.data(), prefix.data(), prefix.size()) == 0;
}

// A BOF record of BIFF2, 3, 4 or 5-8 with a length that such a record has.
bool startsWithBiffBof(std::span<const std::uint8_t> bytes) {
    ByteCursor c(bytes);
    const std::uint16_t id = c.u16();
    const std::uint16_t length = c.u16();
    const bool bof = id == opcode::kBof2 || id == opcode::kBof3 || id == opcode::kBof4 || id == opcode::kBof;
    // Other data can begin with the same two bytes as an id, so the length must be plausible and
    // the whole body present: a length of 16 needs 20 bytes in all.
    return c.ok() && bof && length >= 4 && length <= 20 && c.has(length);
}

bool isSpace(std::uint8_t b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == '\f'; }

// The first character of a document after any BOM and white space, when it
// is ASCII (UTF-16 documents in either byte order included).
char firstCharacter(std::span<const std::uint8_t> head) {
    if (startsWith(head, "\xFF\xFE") || startsWith(head, "\xFE\xFF")) {
        // Offset of the low byte within a unit: FF FE puts it first (0), FE FF second (1). The
        // high byte is then at 1 - low, and a nonzero one ends the search, as the character is
        // beyond U+00FF.
        const std::size_t low = head[0] == 0xFF ? 0 : 1;
        for (std::size_t i = 2; i + 1 < head.size(); i += 2) {
            const std::uint8_t unit = head[i + low];
            if (head[i + 1 - low] != 0) return 0;
            if (!isSpace(unit)) return static_cast<char>(unit);
        }
        return 0;
    }
    std::size_t at = startsWith(head, "\xEF\xBB\xBF") ? 3 : 0;
    while (at < head.size() && isSpace(head[at])) ++at;
    return at < head.size() ? static_cast<char>(head[at]) : 0;
}

// Text has no NUL (UTF-16 aside, which has a BOM) and few other control
// characters; binary data has plenty of both.
bool looksLikeText(std::span<const std::uint8_t> head) {
    if (startsWith(head, "\xFF\xFE") || startsWith(head, "\xFE\xFF")) return true;
    std::size_t controls = 0;
    for (std::uint8_t b : head) {
        if (b == 0) return false;
        if (b < 0x20 && !isSpace(b) && b != '\v' && b != 0x1A && b != 0x1B) ++controls;
    }
    // At most one control character in a hundred bytes: a head of 4096 bytes passes with 40 of
    // them and fails with 41, and one shorter than 100 bytes may hold none.
    return controls * 100 <= head.size();
}

}  // namespace

Utf16Order utf16DeclarationOrder(std::span<const std::uint8_t> head) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the NULs in the pattern. As plain C strings, this one would end after
    // `<` and the big-endian one would be empty and match any head.
    if (startsWith(head, "<\0?\0x\0m\0l\0"sv)) return Utf16Order::LittleEndian;
    if (startsWith(head, "\0<\0?\0x\0m\0l"sv)) return Utf16Order::BigEndian;
    return Utf16Order::None;
}

FileFormat detectFileFormat(std::span<const std::uint8_t> head) {
    if (head.empty()) return FileFormat::Empty;
    if (head.size() >= sizeof kCompoundSignature &&
        std::equal(std::begin(kCompoundSignature), std::end(kCompoundSignature), head.begin()))
        return FileFormat::CompoundFile;
    if (startsWithBiffBof(head)) return FileFormat::Biff;
    if (startsWith(head, "PK\x03\x04") || startsWith(head, "PK\x05\x06")) return FileFormat::Zip;
    // Must come before looksLikeText, which would turn such a document down for its NULs and make
    // it Unknown.
    if (utf16DeclarationOrder(head) != Utf16Order::None) return FileFormat::Markup;
    if (!looksLikeText(head)) return FileFormat::Unknown;
    if (firstCharacter(head) == '<') return FileFormat::Markup;
    return FileFormat::Text;
}

std::optional<Error> unknownFormatError(std::span<const std::uint8_t> head) {
    head = head.first(std::min(head.size(), kFormatHeadSize));
    if (detectFileFormat(head) != FileFormat::Unknown) return std::nullopt;
    return makeError(ErrorKind::NotWorkbook, describeContent(head));
}

std::string describeContent(std::span<const std::uint8_t> head) {
    head = head.first(std::min(head.size(), kFormatHeadSize));
    switch (detectFileFormat(head)) {
        case FileFormat::Empty: return "empty file";
        case FileFormat::Zip: return "zip archive";
        case FileFormat::Text: return "text";
        case FileFormat::Markup: {
            // A UTF-16 BOM is not skipped, so such a document matches none of the tags below and
            // reaches the last return.
            std::size_t skip = startsWith(head, "\xEF\xBB\xBF") ? 3 : 0;
            while (skip < head.size() && isSpace(head[skip])) ++skip;
            std::string text;
            for (std::size_t i = skip; i < head.size() && i < skip + 1024; ++i)
                text.push_back(static_cast<char>(text::lowerAscii(static_cast<char>(head[i]))));
            // XHTML may begin with an XML declaration too, so `<html` is searched for in the
            // lowercased piece; one that starts after its 1024 bytes is not seen, and the answer
            // is XML.
            if (text.starts_with("<?xml")) return text.find("<html") != std::string::npos ? "HTML" : "XML";
            for (std::string_view tag : {"<!doctype html", "<html", "<head", "<body", "<table", "<meta"})
                if (text.starts_with(tag)) return "HTML";
            // UTF-16 markup, or markup of another kind: text all the same.
            return startsWith(head, "\xFF\xFE") || startsWith(head, "\xFE\xFF") ? "text" : "XML";
        }
        case FileFormat::CompoundFile: return "compound file";
        case FileFormat::Biff: return "BIFF stream";
        case FileFormat::Unknown: break;
    }
    return "unknown format";
}

}  // namespace sorvanek::xls
