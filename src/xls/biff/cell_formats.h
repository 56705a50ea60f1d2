#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace sorvanek::xls {

// Which cell formats (XF records) show their number as a date: gathered
// from the FORMAT and XF records, which may come in either order.
class CellFormats {
public:
    void addFormat(std::uint16_t formatIndex, std::string formatString);
    // XF records are numbered in the order they come.
    void addXf(std::uint16_t formatIndex) { xfFormats_.push_back(formatIndex); }
    bool empty() const { return xfFormats_.empty(); }

    // Resolves every XF once all FORMAT and XF records are in.
    void finish();

    // Whether cells with this XF hold dates; false for an XF that no record
    // defines.
    bool isDate(std::uint16_t xfIndex) const { return xfIndex < xfIsDate_.size() && xfIsDate_[xfIndex] != 0; }

private:
    // Whether the format of this number, a FORMAT record's or a built-in
    // one, shows dates.
    bool formatIsDate(std::uint16_t formatIndex) const;

    std::unordered_map<std::uint16_t, std::string> formats_;
    std::vector<std::uint16_t> xfFormats_;
    std::vector<std::uint8_t> xfIsDate_;
};

}  // namespace sorvanek::xls
