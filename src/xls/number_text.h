#pragma once

#include <string>

namespace sorvanek::xls {

// Appends `value` as C's printf("%.15G") writes it: 15 significant digits of
// the exact binary value, trailing zeros and point dropped, exponent form
// ("1E+20", "1.5E-07") where %G chooses it. Minus zero is written "0".
void appendNumberText(double value, std::string& out);

}  // namespace sorvanek::xls
