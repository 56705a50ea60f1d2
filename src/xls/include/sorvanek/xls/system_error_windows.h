#pragma once

#include "sorvanek/xls/error.h"

namespace sorvanek::xls {

// The system's own words for a Windows error code (GetLastError), in the
// user's language and without the line break FormatMessage ends them with,
// as the reason something could not be opened.
Error systemError(unsigned long code);

}  // namespace sorvanek::xls
