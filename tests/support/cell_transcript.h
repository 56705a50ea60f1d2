#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sorvanek/xls/cell_sink.h"

namespace sorvanek::testing {

// The A1-style name of the cell at 0-based `row` and `col`, worked out here
// rather than by the reader's own cellReference, so that a test does not
// check the reader against itself.
std::string cellRef(std::uint32_t row, std::uint32_t col);

// Writes down everything a reader reports, one line each: a sheet as
// "[name]" with its visibility and used range, its cells as REF=text (line
// breaks, carriage returns and tabs escaped), each fault as its message.
// Checks the sink's promises on the way: sheets numbered in order, cells in
// row order and inside the used range.
class Transcript final : public xls::CellSink {
public:
    xls::Flow beginSheet(const xls::SheetInfo& sheet, const xls::UsedRange& range) override;
    xls::Flow cell(const xls::Cell& cell) override;
    void fault(const xls::Error& error) override;

    std::string text;
    std::string faults;
    std::uint32_t sheets = 0;

private:
    xls::UsedRange range_;
    std::optional<std::uint64_t> last_;  // the place of the sheet's last cell
};

// `transcript` without the sheet whose line begins with `header`, or with
// `section` in its place.
std::string withoutSheet(std::string transcript, const std::string& header);
std::string withSheet(std::string transcript, const std::string& header, const std::string& section);

}  // namespace sorvanek::testing
