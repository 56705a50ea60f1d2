#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sorvanek::index {

// One cell as an SQLite index keeps it: the ids of its sheet name and text,
// and its place.
struct PackedCell {
    std::int64_t sheet = 0;
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    std::int64_t text = 0;
};

// A workbook's cells in scan order as one value: for each cell its sheet
// id, its row as the difference from the cell before, its column and its
// text id, each a variable-length integer. Some 7 bytes a cell, against a
// row of its own of 20 and more.
class CellPacker {
public:
    void add(const PackedCell& cell);
    const std::string& bytes() const { return bytes_; }
    void clear() {
        bytes_.clear();
        row_ = 0;
    }

private:
    std::string bytes_;
    std::int64_t row_ = 0;
};

// Hands each cell of `packed` to `take`, in order, with its place, until
// `take` answers false. False when the value is damaged (it ends within a
// cell or holds a number out of range): what came before it was handed on.
bool unpackCells(std::string_view packed, const std::function<bool(std::int64_t place, const PackedCell&)>& take);

}  // namespace sorvanek::index
