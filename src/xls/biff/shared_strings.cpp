#include "xls/biff/shared_strings.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "text/utf16.h"

namespace sorvanek::xls {

namespace {
// The smallest string: a count, a flags byte and no character.
constexpr std::size_t kMinStringSize = 3;
// A byte read gives at most two of UTF-8: a Latin-1 character takes one
// byte and becomes at most two, a UTF-16 unit takes two and becomes at most
// three.
constexpr std::size_t kMostUtf8PerByte = text::kMostUtf8PerLatin1;
}  // namespace

bool SharedStrings::decode(FragmentCursor& cursor, std::size_t bytes) {
    text_ = TableStorage();
    ends_ = TableStorage();
    count_ = 0;
    cursor.u32();  // total number of LABELSST cells; nothing depends on it
    const std::size_t count = cursor.u32();
    if (!cursor.ok()) return false;
    // A count that lies cannot make the table bigger than its data.
    const std::size_t most = std::min(count, bytes / kMinStringSize);
    if (bytes > SIZE_MAX / kMostUtf8PerByte) return false;
    text_ = TableStorage(bytes * kMostUtf8PerByte);
    ends_ = TableStorage(most * sizeof(std::size_t));
    if (text_.data() == nullptr || ends_.data() == nullptr) throw std::bad_alloc();

    char* const text = reinterpret_cast<char*>(text_.data());
    FragmentCursor::Utf8Room room{text, text + text_.capacity()};
    std::size_t* const ends = reinterpret_cast<std::size_t*>(ends_.data());
    bool whole = true;
    while (count_ < count) {
        if (count_ == most || cursor.atEnd()) {
            whole = false;
            break;
        }
        char* const before = room.at;
        if (!cursor.readUnicodeString(room)) {
            room.at = before;
            whole = false;
            break;
        }
        ends[count_++] = static_cast<std::size_t>(room.at - text);
    }
    text_.shrinkTo(static_cast<std::size_t>(room.at - text));
    ends_.shrinkTo(count_ * sizeof(std::size_t));
    return whole;
}

}  // namespace sorvanek::xls
