#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "sorvanek/xls/error.h"

namespace sorvanek::xls {

// What a file is, told by its content alone (never by its name).
enum class FileFormat : std::uint8_t {
    Empty,
    CompoundFile,  // OLE2: BIFF in a "Workbook" or "Book" stream, or an encrypted OOXML package
    Biff,          // a bare BIFF2-8 stream
    Zip,           // OOXML or OpenDocument, told apart by the parts it holds
    Markup,        // XML or HTML, told apart by the whole document
    Text,          // tab-separated or CSV text, or nothing we read
    Unknown,       // binary data that no format recognises
};

// As many of the first bytes as detectFileFormat looks at; a file loader
// reads these first and the rest only when the format needs it.
inline constexpr std::size_t kFormatHeadSize = 4096;

// A file up to this size is read whole in one go and its first bytes looked
// at afterwards: reading them first would save reading little, and would
// take a second read for every small workbook.
inline constexpr std::size_t kReadAtOnceSize = std::size_t{64} << 10;

// The format that the first bytes of a file show (`head` holds the first
// kFormatHeadSize bytes, or the whole file when it is shorter).
FileFormat detectFileFormat(std::span<const std::uint8_t> head);

enum class Utf16Order : std::uint8_t { None, LittleEndian, BigEndian };

// The byte order of an XML document in UTF-16 without a byte order mark,
// told by the "<?xml" its declaration begins with; None for any other.
Utf16Order utf16DeclarationOrder(std::span<const std::uint8_t> head);

// What a file is, in a word for messages ("zip archive", "HTML", "XML",
// "text", "empty file", "unknown format"), from its first bytes.
std::string describeContent(std::span<const std::uint8_t> head);

// Why a file whose first bytes are `head` (or more of it) is no workbook
// (NotWorkbook, in describeContent's word); nothing when a format reads it.
std::optional<Error> unknownFormatError(std::span<const std::uint8_t> head);

}  // namespace sorvanek::xls
