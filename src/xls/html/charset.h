#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sorvanek::xls::html {

// The Windows code page of a charset label as HTML and XML documents name
// them ("gb2312", "Big5", "shift_jis", "utf-8", "windows-1252"); labels as
// browsers take them (gb2312 is read as GBK, iso-8859-1 as windows-1252).
// Nothing for a label we do not know.
std::optional<std::uint16_t> codePageOfLabel(std::string_view label);

inline constexpr std::uint16_t kUtf8CodePage = 65001;
inline constexpr std::uint16_t kUtf16LeCodePage = 1200;
inline constexpr std::uint16_t kUtf16BeCodePage = 1201;

// The code page that a document's own bytes declare: a byte-order mark, a
// <meta charset> or <meta http-equiv="Content-Type" content="...;
// charset=..."> among its first bytes, or the encoding of an XML
// declaration.
std::optional<std::uint16_t> declaredCodePage(std::span<const std::uint8_t> document);

// The code page of an undeclared document: UTF-8 when its bytes are valid
// UTF-8, otherwise the platform's guess (detectLegacyCodePage).
std::uint16_t undeclaredCodePage(std::span<const std::uint8_t> document);

// The platform's guess of the legacy code page of text that is not UTF-8:
// ICU's charset detection on POSIX systems (GBK, Big5, Shift-JIS and the
// others it knows), the user's ANSI code page on Windows.
std::uint16_t detectLegacyCodePage(std::span<const std::uint8_t> text);

// The whole document as UTF-8, decoded from `codePage` (a BOM dropped).
std::string decodeToUtf8(std::span<const std::uint8_t> document, std::uint16_t codePage);

}  // namespace sorvanek::xls::html
