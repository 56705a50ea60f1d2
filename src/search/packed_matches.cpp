/*
 * Packs a batch of matches into one block of bytes and rebuilds them from it. The constructor
 * measures the batch, obtains storage of that size and writes the records in a second pass;
 * unpackInto() reads them back in order. When a string is too long or no storage is had, the
 * matches stay in a plain vector instead, so only one of the two forms is filled.
 */
#include "search/packed_matches.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "search/match_outlet.h"

namespace sorvanek::search {

namespace {

// A record: row, column, the sheet name's length, the text's length (each
// four bytes, native order: the bytes never leave the process), then the
// name and the text. Runs of matches in one sheet, which is nearly all of
// them, keep the name once.
constexpr std::size_t kHeader = 4 * sizeof(std::uint32_t);
// Stands in the name's length field for "same sheet as the record before"; kLongest stays one
// below it, so that no real length can be mistaken for it.
constexpr std::uint32_t kSameSheet = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kLongest = kSameSheet - 1;

// Copied with memcpy because the strings between records leave the numbers at unaligned addresses.
void put(std::uint8_t*& at, std::uint32_t value) {
    std::memcpy(at, &value, sizeof value);
    at += sizeof value;
}

std::uint32_t get(const std::uint8_t*& at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

}  // namespace

PackedMatches::PackedMatches(std::vector<CellMatch>& matches) {
    if (matches.empty()) return;
    std::size_t size = 0;
    const std::string* sheet = nullptr;
    for (const CellMatch& match : matches) {
        if (match.text.size() > kLongest || match.sheet.size() > kLongest) {
            unpacked_ = std::move(matches);
            matches.clear();
            return;
        }
        size += kHeader + match.text.size();
        // Two matches in "Data" with texts of 3 and 5 bytes take 16 + 3 + 4, then 16 + 5: 44
        // bytes. The writing pass must decide on repeated names exactly as here, or it would
        // overrun the block.
        if (sheet == nullptr || *sheet != match.sheet) size += match.sheet.size();
        sheet = &match.sheet;
    }
    storage_ = xls::TableStorage::outsideHeaps(size);
    if (storage_.data() == nullptr) {
        unpacked_ = std::move(matches);
        matches.clear();
        return;
    }
    std::uint8_t* at = storage_.data();
    sheet = nullptr;
    for (const CellMatch& match : matches) {
        const bool same = sheet != nullptr && *sheet == match.sheet;
        put(at, match.row);
        put(at, match.col);
        put(at, same ? kSameSheet : static_cast<std::uint32_t>(match.sheet.size()));
        put(at, static_cast<std::uint32_t>(match.text.size()));
        if (!same) {
            std::memcpy(at, match.sheet.data(), match.sheet.size());
            at += match.sheet.size();
        }
        std::memcpy(at, match.text.data(), match.text.size());
        at += match.text.size();
        sheet = &match.sheet;
    }
    size_ = size;
    count_ = matches.size();
    matches.clear();
}

std::size_t PackedMatches::weight() const { return storage_.capacity() + batchBytes(unpacked_); }

void PackedMatches::unpackInto(std::vector<CellMatch>& matches) const {
    matches.insert(matches.end(), unpacked_.begin(), unpacked_.end());
    matches.reserve(matches.size() + count_);
    const std::uint8_t* at = storage_.data();
    const std::uint8_t* const end = at + size_;
    std::string_view sheet;
    for (std::size_t i = 0; i < count_ && end - at >= static_cast<std::ptrdiff_t>(kHeader); ++i) {
        CellMatch match;
        match.row = get(at);
        match.col = get(at);
        const std::uint32_t sheetSize = get(at);
        const std::uint32_t textSize = get(at);
        const auto left = static_cast<std::size_t>(end - at);
        // The name is checked first, so that the subtraction cannot wrap: with 10 bytes left and a
        // name of 4, a text of 7 ends the unpacking.
        if ((sheetSize != kSameSheet && sheetSize > left) ||
            textSize > left - (sheetSize == kSameSheet ? 0 : sheetSize))
            break;
        if (sheetSize != kSameSheet) {
            // A view into the storage, kept across turns for the records that leave their name
            // out.
            sheet = std::string_view(reinterpret_cast<const char*>(at), sheetSize);
            at += sheetSize;
        }
        match.sheet = sheet;
        match.text.assign(reinterpret_cast<const char*>(at), textSize);
        at += textSize;
        matches.push_back(std::move(match));
    }
}

}  // namespace sorvanek::search
