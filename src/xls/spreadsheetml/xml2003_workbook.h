#pragma once

#include <optional>
#include <string_view>

#include "sorvanek/xls/error.h"
#include "sorvanek/xls/cell_sink.h"

namespace sorvanek::xls::spreadsheetml {

// Whether an XML document (UTF-8) is a SpreadsheetML 2003 workbook: the
// "XML Spreadsheet" that the spreadsheet application and many web
// applications write.
bool isXml2003Workbook(std::string_view document);

// Reads its worksheets in order, hidden ones included: Table, Row and Cell
// with their ss:Index gaps, Data of type Number, String, DateTime, Boolean
// and Error.
[[nodiscard]] std::optional<Error> readXml2003Workbook(std::string_view document, CellSink& sink);

}  // namespace sorvanek::xls::spreadsheetml
