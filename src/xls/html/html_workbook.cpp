/*
 * Turns an HTML page into worksheet cells: the page is laid out into a list of placed cells, which
 * is then replayed to the sink through the two-pass sheet reader.
 */
#include "xls/html/html_workbook.h"

#include <string>
#include <vector>

#include "xls/html/page_layout.h"
#include "xls/sheet_passes.h"

namespace sorvanek::xls::html {

SheetPassOutcome readHtmlSheet(std::string_view page, const SheetInfo& info, const std::string& where,
                               CellSink& sink) {
    // Laid out once, ahead of the passes; the callback only reads this list, so each run of it
    // yields the same cells in the same order.
    const std::vector<PlacedCell> cells = layOutPage(page);
    return readSheetInTwoPasses(
        info, where,
        [&cells](CellVisitor& visitor) -> std::optional<std::string> {
            for (const PlacedCell& placed : cells) {
                Cell cell;
                cell.row = placed.row;
                cell.col = placed.col;
                cell.text = placed.text;
                // Stop only ends the walk; the callback still returns nullopt, as after a full
                // one.
                if (visitor.visit(placed.row, placed.col, &cell) == Flow::Stop) break;
            }
            return std::nullopt;
        },
        sink);
}

std::optional<Error> readHtmlWorkbook(std::string_view page, std::string_view sheetName, CellSink& sink) {
    // The workbook is announced before its sheet; a sink that stops here gets no sheet, and that
    // is no error.
    if (sink.beginWorkbook(WorkbookInfo{}) == Flow::Stop) return std::nullopt;
    readHtmlSheet(page, SheetInfo{0, std::string(sheetName), Visibility::Visible}, "sheet 1", sink);
    return std::nullopt;
}

}  // namespace sorvanek::xls::html
