/*
 * Works out once, in finish, which XF indexes show dates, so that isDate is a plain lookup for
 * each cell; before finish has run it answers false.
 */
#include "xls/biff/cell_formats.h"

#include "xls/number_format.h"

namespace sorvanek::xls {

void CellFormats::addFormat(std::uint16_t formatIndex, std::string formatString) {
    // A format number given twice keeps the later string.
    formats_[formatIndex] = std::move(formatString);
}

bool CellFormats::formatIsDate(std::uint16_t formatIndex) const {
    // A FORMAT record may also redefine a built-in number.
    const auto found = formats_.find(formatIndex);
    if (found != formats_.end()) return isDateFormatString(found->second);
    return isBuiltInDateFormat(formatIndex);
}

void CellFormats::finish() {
    xfIsDate_.assign(xfFormats_.size(), 0);
    for (std::size_t xf = 0; xf < xfFormats_.size(); ++xf) {
        xfIsDate_[xf] = formatIsDate(xfFormats_[xf]) ? 1 : 0;
    }
}

}  // namespace sorvanek::xls
