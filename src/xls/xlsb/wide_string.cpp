/*
 * Decodes counted UTF-16LE text from a record and appends it as UTF-8, leaving what the output
 * already held in place.
 */
#include "xls/xlsb/wide_string.h"

#include "text/utf16.h"

namespace sorvanek::xls::xlsb {

namespace {
constexpr std::uint32_t kNullString = 0xFFFFFFFF;
}  // namespace

bool readWideString(ByteCursor& cursor, std::string& out) {
    const std::uint32_t units = cursor.u32();
    if (!cursor.ok()) return false;
    // Tested before the bound below, which would refuse this marker as a count.
    if (units == kNullString) return true;
    if (units > cursor.remaining() / 2) {
        cursor.fail();
        return false;
    }
    const auto bytes = cursor.bytes(std::size_t{units} * 2);
    text::appendUtf16LeAsUtf8(bytes.data(), units, out);
    return true;
}

bool readRichString(ByteCursor& cursor, std::string& out) {
    cursor.u8();
    return cursor.ok() && readWideString(cursor, out);
}

}  // namespace sorvanek::xls::xlsb
