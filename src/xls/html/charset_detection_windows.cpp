// The guess of a legacy code page on Windows: the user's ANSI code page,
// the one the spreadsheet application itself reads undeclared pages in.
#include <windows.h>

#include "xls/html/charset.h"

namespace sorvanek::xls::html {

std::uint16_t detectLegacyCodePage(std::span<const std::uint8_t>) { return static_cast<std::uint16_t>(GetACP()); }

}  // namespace sorvanek::xls::html
