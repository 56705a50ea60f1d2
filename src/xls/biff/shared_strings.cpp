#include "xls/biff/shared_strings.h"

#include <algorithm>

namespace sorvanek::xls {

namespace {
// The smallest string: a count, a flags byte and no character.
constexpr std::size_t kMinStringSize = 3;
}  // namespace

bool SharedStrings::decode(FragmentCursor& cursor, std::size_t bytes) {
    arena_.clear();
    ends_.clear();
    cursor.u32();  // total number of LABELSST cells; nothing depends on it
    const std::size_t count = cursor.u32();
    if (!cursor.ok()) return false;
    // A count that lies cannot make the table bigger than its data.
    ends_.reserve(std::min(count, bytes / kMinStringSize));
    arena_.reserve(bytes);
    while (ends_.size() < count) {
        if (cursor.atEnd()) return false;
        const std::size_t before = arena_.size();
        if (!cursor.readUnicodeString(arena_)) {
            arena_.resize(before);
            return false;
        }
        ends_.push_back(arena_.size());
    }
    return true;
}

}  // namespace sorvanek::xls
