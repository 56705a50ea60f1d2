#pragma once

#include <string>

#include "xls/byte_cursor.h"

namespace sorvanek::xls::xlsb {

// An XLWideString at the cursor (a 32-bit count of UTF-16LE units, then the
// units), appended as UTF-8; false, and the cursor failed, when the count
// runs past the record. A nullable string's "no string" (0xFFFFFFFF) is an
// empty one.
bool readWideString(ByteCursor& cursor, std::string& out);

// A RichStr: a flags byte, then its text as above; the formatting and
// phonetic runs after the text are left unread.
bool readRichString(ByteCursor& cursor, std::string& out);

}  // namespace sorvanek::xls::xlsb
