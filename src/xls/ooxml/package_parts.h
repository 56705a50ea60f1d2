#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sorvanek/xls/error.h"
#include "sorvanek/xls/cell_sink.h"
#include "xls/ooxml/package_relationships.h"
#include "xls/sheet_passes.h"
#include "xls/zip/zip_archive.h"

namespace sorvanek::xls::ooxml {

// The part that the workbook part's relationships give of a type ("/styles")
// or, when they give none, the part of the usual name. Nothing when there is
// none, with a fault when it was named but is gone (or may be lost with the
// end of a cut archive) or cannot be read.
std::optional<std::vector<std::uint8_t>> readRelatedPart(const zip::ZipArchive& archive, const Relationships& rels,
                                                         std::string_view type, std::string_view fallback,
                                                         zip::InflateBudget& budget, CellSink& sink);

// A sheet as the workbook part lists it.
struct SheetEntry {
    std::string name;
    Visibility visibility = Visibility::Visible;
    std::string relationship;
};

// Reads one worksheet part's cells (in two passes, readSheetInTwoPasses).
using WorksheetReader =
    std::function<SheetPassOutcome(const SheetInfo& sheet, const std::string& where, std::span<const std::uint8_t>)>;

// Reads the worksheets of the list in order, each from the part its
// relationship names (a sheet without one from the usual name, "sheetN"
// and `extension`); chart, dialog and macro sheets are left out. A part that
// is missing or cannot be read costs that worksheet only. The workbook's
// verdict: damaged when none of its worksheets could be read.
std::optional<Error> readWorksheetParts(const zip::ZipArchive& archive, const Relationships& rels,
                                        const std::vector<SheetEntry>& sheets, std::string_view extension,
                                        zip::InflateBudget& budget, CellSink& sink, const WorksheetReader& read);

}  // namespace sorvanek::xls::ooxml
