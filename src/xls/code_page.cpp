#include "xls/code_page.h"

#include "text/utf16.h"
#include "text/utf8.h"

namespace sorvanek::xls {

namespace {

constexpr std::uint16_t kDefaultCodePage = 1252;

std::uint16_t windowsCodePage(std::uint16_t codepage) {
    switch (codepage) {
        case 0:      // no CODEPAGE record
        case 367:    // ASCII, which writers declare while storing windows-1252 bytes
        case 1200:   // UTF-16: BIFF8 text carries its own encoding
        case 20127:  // ASCII again
        case 32769:  // "ANSI Latin I" of Excel 2-3
            return kDefaultCodePage;
        case 32768:  // Apple Roman of Excel 2-3 for the Macintosh
            return 10000;
        default:
            return codepage;
    }
}

}  // namespace

CodePage::CodePage(std::uint16_t codepage) : codepage_(codepage) {}

void CodePage::open() {
    opened_ = true;
    converter_ = openCodePageConverter(windowsCodePage(codepage_));
    if (!converter_) converter_ = openCodePageConverter(kDefaultCodePage);
    name_ = converter_ ? converter_->name() : "windows-" + std::to_string(kDefaultCodePage);
    if (!converter_ || converter_->singleByte()) buildSingleByteTable();
}

const std::string& CodePage::name() {
    if (!opened_) open();
    return name_;
}

CodePage::CodePage(CodePage&&) noexcept = default;
CodePage& CodePage::operator=(CodePage&&) noexcept = default;
CodePage::~CodePage() = default;

void CodePage::buildSingleByteTable() {
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        std::string utf8;
        if (converter_) {
            const auto in = static_cast<std::uint8_t>(byte);
            if (converter_->toUtf16(&in, 1, utf16_)) text::appendUtf16AsUtf8(utf16_.data(), utf16_.size(), utf8);
        }
        // A byte that decodes to nothing, or to more than one character,
        // would not fit the table's slot.
        if (utf8.empty() || utf8.size() > highBytes_[0].size()) {
            utf8.clear();
            text::appendCodePointAsUtf8(0xFFFD, utf8);
        }
        const std::size_t slot = byte - 0x80;
        utf8.copy(highBytes_[slot].data(), utf8.size());
        highLengths_[slot] = static_cast<std::uint8_t>(utf8.size());
    }
    singleByte_ = true;
}

void CodePage::appendUtf8(const std::uint8_t* bytes, std::size_t count, std::string& out) {
    std::size_t ascii = 0;
    while (ascii < count && bytes[ascii] < 0x80) ++ascii;
    out.append(reinterpret_cast<const char*>(bytes), ascii);
    if (ascii == count) return;

    if (!opened_) open();
    if (singleByte_) {
        for (std::size_t i = ascii; i < count; ++i) {
            if (bytes[i] < 0x80) {
                out.push_back(static_cast<char>(bytes[i]));
                continue;
            }
            const std::size_t slot = bytes[i] - 0x80u;
            out.append(highBytes_[slot].data(), highLengths_[slot]);
        }
        return;
    }

    // Multi-byte code pages: each call holds one whole string, so no
    // character is split between calls.
    if (!converter_->toUtf16(bytes + ascii, count - ascii, utf16_)) {
        text::appendCodePointAsUtf8(0xFFFD, out);
        return;
    }
    text::appendUtf16AsUtf8(utf16_.data(), utf16_.size(), out);
}

}  // namespace sorvanek::xls
