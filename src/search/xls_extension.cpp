/*
 * Tests a name's ending byte by byte, stopping at the first difference.
 */
#include "search/xls_extension.h"

#include <cstddef>

namespace sorvanek::search {

bool hasXlsExtension(std::string_view name) {
    constexpr std::string_view kExtension = ".XLS";
    // Without this, the subtraction below would wrap round for "xls" and substr would throw.
    if (name.size() < kExtension.size()) return false;
    const std::string_view tail = name.substr(name.size() - kExtension.size());
    for (std::size_t i = 0; i < kExtension.size(); ++i) {
        const char c = tail[i];
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != kExtension[i]) return false;
    }
    return true;
}

}  // namespace sorvanek::search
