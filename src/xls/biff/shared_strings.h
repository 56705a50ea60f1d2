#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "xls/biff/continued_record.h"
#include "sorvanek/xls/table_storage.h"

namespace sorvanek::xls {

// The shared-string table of a BIFF8 workbook (SST), decoded once into UTF-8
// text and the places where its strings end, each in storage the workbook
// hands back whole; LABELSST cells refer to its strings by index.
class SharedStrings {
public:
    // Decodes the SST record and its CONTINUE records, `bytes` long in all,
    // from `cursor`. The table holds at most as many strings as its count
    // says and as its data carries; false when the data ended inside a
    // string or before the count was reached (the strings before that point
    // are kept). Throws std::bad_alloc when there is no memory for it, so
    // that the workbook is named as too large rather than as damaged.
    bool decode(FragmentCursor& cursor, std::size_t bytes);

    std::size_t size() const { return count_; }
    // The string at `index`, which must be below size().
    std::string_view at(std::size_t index) const {
        const std::size_t* const ends = this->ends();
        const std::size_t begin = index == 0 ? 0 : ends[index - 1];
        return std::string_view(reinterpret_cast<const char*>(text_.data()) + begin, ends[index] - begin);
    }

private:
    const std::size_t* ends() const { return reinterpret_cast<const std::size_t*>(ends_.data()); }

    TableStorage text_;
    TableStorage ends_;  // where each string ends in the text
    std::size_t count_ = 0;
};

}  // namespace sorvanek::xls
