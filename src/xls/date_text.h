#pragma once

#include <string>

namespace sorvanek::xls {

// Appends a date serial as "y/m/d", with " h:mm:ss" when the time of day is
// not midnight, or "h:mm:ss" alone when the date part is 0 (1900 system);
// rounded to the nearest second. The 1900 system keeps the leap day that
// never was (serial 60 is 1900/2/29); in the 1904 system 0 is 1904/1/1.
// Returns false, appending nothing, for a serial that names no date: negative,
// not finite, or after 9999/12/31 (namesDate in sorvanek/xls/cell.h).
bool appendDateText(double serial, bool date1904, std::string& out);

}  // namespace sorvanek::xls
