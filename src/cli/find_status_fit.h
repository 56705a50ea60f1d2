#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvanek::app {

// UTF-8 `text` cut to fit in `columns` columns of one terminal or console
// line: its beginning (what is being done) and its end (the file name), with
// an ellipsis between; nothing when not even that fits. Control characters
// and bytes that are no UTF-8 (a path in another encoding) show as "?".
std::string fitToColumns(std::string_view text, std::size_t columns);

}  // namespace sorvanek::app
