#include "xls/code_page.h"

#include <unicode/ucnv.h>

#include "xls/unicode_text.h"

namespace sorvanek::xls {

namespace {

constexpr const char* kDefaultName = "windows-1252";

std::string converterName(std::uint16_t codepage) {
    switch (codepage) {
        case 0:      // no CODEPAGE record
        case 367:    // ASCII, which writers declare while storing windows-1252 bytes
        case 1200:   // UTF-16: BIFF8 text carries its own encoding
        case 20127:  // ASCII again
        case 32769:  // "ANSI Latin I" of Excel 2-3
            return kDefaultName;
        case 32768:  // Apple Roman of Excel 2-3 for the Macintosh
            return "macintosh";
        default:
            return "windows-" + std::to_string(codepage);
    }
}

UConverter* openConverter(const std::string& name) {
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status)) return nullptr;
    return converter;
}

}  // namespace

void CodePage::CloseConverter::operator()(UConverter* converter) const { ucnv_close(converter); }

CodePage::CodePage(std::uint16_t codepage) : name_(converterName(codepage)) {
    converter_.reset(openConverter(name_));
    if (!converter_) {
        const std::string ibmName = "ibm-" + std::to_string(codepage);
        converter_.reset(openConverter(ibmName));
        if (converter_) name_ = ibmName;
    }
    if (!converter_) {
        name_ = kDefaultName;
        converter_.reset(openConverter(name_));
    }
    if (!converter_ || ucnv_getMaxCharSize(converter_.get()) == 1) buildSingleByteTable();
}

CodePage::CodePage(CodePage&&) noexcept = default;
CodePage& CodePage::operator=(CodePage&&) noexcept = default;
CodePage::~CodePage() = default;

void CodePage::buildSingleByteTable() {
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        std::string utf8;
        if (converter_) {
            const char in = static_cast<char>(byte);
            UChar units[2] = {};
            UErrorCode status = U_ZERO_ERROR;
            ucnv_resetToUnicode(converter_.get());
            const int32_t length = ucnv_toUChars(converter_.get(), units, 2, &in, 1, &status);
            appendUtf16AsUtf8(units, U_FAILURE(status) ? 0 : static_cast<std::size_t>(length), utf8);
        }
        if (utf8.empty()) appendCodePointAsUtf8(0xFFFD, utf8);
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
    const std::size_t rest = count - ascii;
    utf16_.resize(2 * rest + 2);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(converter_.get());
    const int32_t units =
        ucnv_toUChars(converter_.get(), utf16_.data(), static_cast<int32_t>(utf16_.size()),
                      reinterpret_cast<const char*>(bytes + ascii), static_cast<int32_t>(rest), &status);
    if (U_FAILURE(status)) {
        appendCodePointAsUtf8(0xFFFD, out);
        return;
    }
    appendUtf16AsUtf8(utf16_.data(), static_cast<std::size_t>(units), out);
}

}  // namespace sorvanek::xls
