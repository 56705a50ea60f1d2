#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sorvanek::xls {

// The platform's own decoder of one legacy code page into UTF-16: ICU on
// POSIX systems, MultiByteToWideChar on Windows. CodePage builds on it and
// does the rest (the ASCII fast path, the single-byte table, UTF-8).
class CodePageConverter {
public:
    virtual ~CodePageConverter() = default;

    // The platform's name for the code page ("windows-1252", "ibm-874").
    virtual const std::string& name() const = 0;

    // Whether every character takes one byte.
    virtual bool singleByte() const = 0;

    // Decodes one whole string, replacing `units`. False when the platform
    // fails to decode it at all; a byte that maps to no character becomes
    // the platform's replacement character and is no failure.
    virtual bool toUtf16(const std::uint8_t* bytes, std::size_t count, std::vector<char16_t>& units) = 0;
};

// The converter of a Windows code page number (1252, 936, 10000, ...);
// nullptr when the platform does not know that code page.
std::unique_ptr<CodePageConverter> openCodePageConverter(std::uint16_t windowsCodePage);

}  // namespace sorvanek::xls
