#pragma once

#include <string>
#include <string_view>

namespace sorvanek::xls::ooxml {

// Office Open XML writes a UTF-16 unit that XML cannot hold (a control
// character) as _xHHHH_, and a literal text of that shape with its first
// underscore so escaped (_x005F_x000D_ for "_x000D_"). Appends `text` with
// every such escape read as its character, left to right; a surrogate pair
// may come as two escapes, a surrogate without its partner is U+FFFD.
void appendXstringUnescaped(std::string_view text, std::string& out);

}  // namespace sorvanek::xls::ooxml
