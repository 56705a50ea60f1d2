/*
 * Turns a cell into display text according to its kind, appending to the caller's string;
 * cellText() does the same into a new string.
 */
#include "sorvanek/xls/cell.h"

#include "xls/date_text.h"
#include "xls/number_text.h"

namespace sorvanek::xls {

std::string_view errorValueText(std::uint8_t errorCode) {
    switch (errorCode) {
        case 0x00: return "#NULL!";
        case 0x07: return "#DIV/0!";
        case 0x0F: return "#VALUE!";
        case 0x17: return "#REF!";
        case 0x1D: return "#NAME?";
        case 0x24: return "#NUM!";
        case 0x2A: return "#N/A";
        // An unknown code gives an empty view, so appendCellText() adds nothing for such a cell.
        default: return {};
    }
}

void appendCellText(const Cell& cell, std::string& out) {
    switch (cell.kind) {
        case CellKind::Text: out.append(cell.text); return;
        case CellKind::Number: appendNumberText(cell.number, out); return;
        case CellKind::Date:
            // A number that appendDateText() turns down is written as a plain number instead.
            if (!appendDateText(cell.number, cell.date1904, out)) appendNumberText(cell.number, out);
            return;
        case CellKind::Boolean: out.append(cell.boolean ? "True" : "False"); return;
        case CellKind::Error: out.append(errorValueText(cell.errorCode)); return;
    }
}

std::string cellText(const Cell& cell) {
    std::string text;
    appendCellText(cell, text);
    return text;
}

}  // namespace sorvanek::xls
