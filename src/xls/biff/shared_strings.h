#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xls/biff/continued_record.h"

namespace sorvanek::xls {

// The shared-string table of a BIFF8 workbook (SST), decoded once into one
// UTF-8 arena; LABELSST cells refer to its strings by index.
class SharedStrings {
public:
    // Decodes the SST record and its CONTINUE records, `bytes` long in all,
    // from `cursor`. The table holds at most as many strings as its count
    // says and as its data carries; false when the data ended inside a
    // string or before the count was reached (the strings before that point
    // are kept).
    bool decode(FragmentCursor& cursor, std::size_t bytes);

    std::size_t size() const { return ends_.size(); }
    // The string at `index`, which must be below size().
    std::string_view at(std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(arena_).substr(begin, ends_[index] - begin);
    }

private:
    std::string arena_;
    std::vector<std::size_t> ends_;  // where each string ends in the arena
};

}  // namespace sorvanek::xls
