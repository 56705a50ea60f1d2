#pragma once

#include <string>
#include <string_view>

namespace sorvanek::text {

// Text crosses the Windows API as UTF-16 (wchar_t) and lives in the program
// as UTF-8. A file name on Windows may hold a surrogate without its partner,
// which no UTF-8 can carry; such a unit is kept as the three bytes that
// encode its value (the generalised UTF-8 called WTF-8), so a name that was
// listed converts back to the very name and opens the same file.

std::string utf8FromWide(std::wstring_view wide);

// Bytes that are no UTF-8 (nor such a kept surrogate) become U+FFFD.
std::wstring wideFromUtf8(std::string_view utf8);

// The same into `out`, whose storage is reused: for texts converted by the
// million, such as cell values.
void assignWideFromUtf8(std::string_view utf8, std::wstring& out);

}  // namespace sorvanek::text
