#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "xls/code_page_converter.h"

namespace sorvanek::xls {

// Decodes the 8-bit text of BIFF2-5 workbooks (cells, sheet names, formats)
// in the code page that the CODEPAGE record names. One per workbook: opening
// the converter costs more than decoding a cell, so it is opened (and the
// single-byte table built) only when a byte beyond ASCII first needs it.
// BIFF8 workbooks, whose text carries its own encoding, and workbooks of
// plain ASCII text never pay for it.
class CodePage {
public:
    // `codepage` is the CODEPAGE record's value, 0 when the record is absent.
    // Without a record, and for values that name no 8-bit code page (ASCII,
    // UTF-16) or that the platform does not know, windows-1252.
    explicit CodePage(std::uint16_t codepage);
    CodePage(CodePage&&) noexcept;
    CodePage& operator=(CodePage&&) noexcept;
    ~CodePage();

    void appendUtf8(const std::uint8_t* bytes, std::size_t count, std::string& out);

    // The converter's name, for tests and messages ("windows-1252", ...).
    const std::string& name();

private:
    void open();
    void buildSingleByteTable();

    std::uint16_t codepage_;
    bool opened_ = false;
    std::string name_;
    std::unique_ptr<CodePageConverter> converter_;
    // Single-byte code pages: the UTF-8 of each byte value 0x80-0xFF,
    // looked up instead of calling the converter. Without any converter
    // (no code page data at all) every such byte is U+FFFD.
    bool singleByte_ = false;
    std::array<std::array<char, 4>, 128> highBytes_{};
    std::array<std::uint8_t, 128> highLengths_{};
    std::vector<char16_t> utf16_;  // reused buffer for multi-byte code pages
};

}  // namespace sorvanek::xls
