/*
 * Reads a binary workbook package into a sink. The workbook part comes first, for the sheet list
 * and the date system; then the shared strings and cell formats are loaded, and only then the
 * worksheets, whose cells refer to both tables by position. The readers for these parts each walk
 * one RecordStream, and a record too short for its type does not end the walk. A faulty workbook
 * part is an error only when it gave no sheet; otherwise its fault goes to the sink and reading
 * goes on.
 */
#include "xls/xlsb/xlsb_workbook.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "xls/byte_cursor.h"
#include "xls/number_format.h"
#include "xls/ooxml/package_parts.h"
#include "xls/sheet_passes.h"
#include "xls/xlsb/record_stream.h"
#include "xls/xlsb/record_types.h"
#include "xls/xlsb/sheet_cells.h"
#include "xls/xlsb/wide_string.h"

namespace sorvanek::xls::xlsb {
namespace {

constexpr std::string_view kDefaultWorkbookPart = "xl/workbook.bin";

using ooxml::SheetEntry;

struct WorkbookPart {
    bool date1904 = false;
    std::vector<SheetEntry> sheets;
};

std::string recordsTooShort(std::size_t count, std::size_t firstOffset, std::string_view what) {
    return std::to_string(count) + " " + std::string(what) + " record" + (count == 1 ? "" : "s") +
           " too short, the first at byte " + std::to_string(firstOffset);
}

// Counts the records of a part that are too short for their type.
class ShortRecords {
public:
    void add(const Record& record) {
        if (count_++ == 0) first_ = record.offset;
    }
    // The fault of the part: its record stream cut short, else its short records.
    std::optional<std::string> fault(const RecordStream& records, std::string_view what) const {
        if (records.fault()) return records.fault();
        if (count_ > 0) return recordsTooShort(count_, first_, what);
        return std::nullopt;
    }

private:
    std::size_t count_ = 0;
    std::size_t first_ = 0;
};

std::optional<std::string> readWorkbookPart(std::span<const std::uint8_t> part, WorkbookPart& out) {
    RecordStream records(part);
    ShortRecords bad;
    while (const std::optional<Record> rec = records.next()) {
        ByteCursor c(rec->body);
        if (rec->type == record::kWorkbookProperties) {
            const std::uint32_t flags = c.u32();
            if (c.ok()) out.date1904 = (flags & 0x01) != 0;
        } else if (rec->type == record::kBundleSheet) {
            SheetEntry e;
            const std::uint32_t state = c.u32();
            c.u32();  // the tab's id
            // A sheet whose relationship or name is cut short is left out of the list; its failed
            // cursor is counted below.
            if (readWideString(c, e.relationship) && readWideString(c, e.name)) {
                e.visibility = state == 1 ? Visibility::Hidden : state == 2 ? Visibility::VeryHidden : Visibility::Visible;
                out.sheets.push_back(std::move(e));
            }
        }
        if (!c.ok()) bad.add(*rec);
    }
    return bad.fault(records, "sheet");
}

std::optional<std::string> readSharedStrings(std::span<const std::uint8_t> part, SharedStrings& out) {
    RecordStream records(part);
    ShortRecords bad;
    std::string item;
    while (const std::optional<Record> rec = records.next()) {
        if (rec->type != record::kStringItem) continue;
        ByteCursor c(rec->body);
        item.clear();
        // A damaged item stays in its place, empty, so that the indices of
        // those after it still hold.
        if (!readRichString(c, item)) {
            item.clear();
            bad.add(*rec);
        }
        // The ends are 32-bit offsets, so the joined text must fit them. Each earlier item passed
        // this test, so the subtraction cannot wrap, and the items stored before the limit remain
        // for the caller to use.
        if (item.size() > std::numeric_limits<std::uint32_t>::max() - out.text.size())
            return "the shared strings run past 4 GiB at byte " + std::to_string(rec->offset);
        out.text.append(item);
        // An end is stored even for an empty item: "ab", "" and "cde" give 2, 2, 5, so item 1
        // spans 2 to 2 and item 2 spans 2 to 5.
        out.ends.push_back(static_cast<std::uint32_t>(out.text.size()));
    }
    return bad.fault(records, "shared string");
}

// Which cell formats (the records between the begin and the end of the cell
// formats, by position) show dates.
std::vector<bool> readDateStyles(std::span<const std::uint8_t> part) {
    RecordStream records(part);
    // Both lists are gathered first and matched after the walk, so a number format counts whether
    // it is defined before or after the cell formats that use it.
    std::vector<std::pair<std::uint16_t, bool>> custom;  // format id, is a date
    std::vector<std::uint16_t> xfFormats;
    bool inCellFormats = false;
    std::string code;
    while (const std::optional<Record> rec = records.next()) {
        ByteCursor c(rec->body);
        if (rec->type == record::kNumberFormat) {
            const std::uint16_t id = c.u16();
            code.clear();
            // A definition cut short is dropped; unless another record defines its id, the id is
            // then judged as a built-in one.
            if (readWideString(c, code)) custom.emplace_back(id, isDateFormatString(code));
        } else if (rec->type == record::kBeginCellFormats || rec->type == record::kEndCellFormats) {
            // Cell format records outside these bounds must not be counted: a cell's style is a
            // position in this list, and an extra entry would shift those after it.
            inCellFormats = rec->type == record::kBeginCellFormats;
        } else if (rec->type == record::kCellFormat && inCellFormats) {
            c.u16();  // the parent style's format
            const std::uint16_t format = c.u16();
            // A short record keeps its position as format 0, so that later styles still match.
            xfFormats.push_back(c.ok() ? format : 0);
        }
    }
    // The last definition of a format id counts; sorted once, looked up per cell format.
    std::stable_sort(custom.begin(), custom.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<bool> xfIsDate;
    xfIsDate.reserve(xfFormats.size());
    for (const std::uint16_t format : xfFormats) {
        // Finds the end of the run of equal ids, so the entry before it is the last definition.
        // With (164, date), (164, number), (165, date) and format 164, the search stops at 165 and
        // one step back gives number.
        const auto after = std::upper_bound(custom.begin(), custom.end(), format,
                                            [](std::uint16_t id, const auto& entry) { return id < entry.first; });
        const bool found = after != custom.begin() && (after - 1)->first == format;
        xfIsDate.push_back(found ? (after - 1)->second : isBuiltInDateFormat(format));
    }
    return xfIsDate;
}

std::span<const std::uint8_t> asSpan(const std::vector<std::uint8_t>& bytes) { return {bytes.data(), bytes.size()}; }

}  // namespace

bool isXlsbPackage(const zip::ZipArchive& archive, zip::InflateBudget& budget) {
    if (archive.find(kDefaultWorkbookPart) != nullptr) return true;
    const std::optional<std::string> main = ooxml::officeDocumentPart(archive, budget);
    return main && archive.find(*main) != nullptr && main->ends_with(".bin");
}

std::optional<Error> readXlsbWorkbook(const zip::ZipArchive& archive, zip::InflateBudget& budget, CellSink& sink) {
    const std::string workbookName =
        ooxml::officeDocumentPart(archive, budget).value_or(std::string(kDefaultWorkbookPart));
    const zip::ZipEntry* workbookEntry = archive.find(workbookName);
    if (workbookEntry == nullptr) return makeError(ErrorKind::Damaged, "no workbook part " + workbookName);
    auto workbookBytes = archive.read(*workbookEntry, budget);
    if (!workbookBytes) return workbookBytes.error();
    WorkbookPart workbook;
    if (auto fault = readWorkbookPart(asSpan(workbookBytes.value()), workbook)) {
        if (workbook.sheets.empty()) return makeError(ErrorKind::Damaged, workbookName + ": " + *fault);
        sink.fault(makeError(ErrorKind::Damaged, workbookName + ": " + *fault));
    }
    const ooxml::Relationships rels = ooxml::readPartRelationships(archive, workbookName, budget);

    const auto readPart = [&](std::string_view type, std::string_view fallback) {
        return ooxml::readRelatedPart(archive, rels, type, fallback, budget, sink);
    };
    SharedStrings strings;
    if (auto bytes = readPart("/sharedStrings", "xl/sharedStrings.bin")) {
        if (auto fault = readSharedStrings(asSpan(*bytes), strings))
            sink.fault(makeError(ErrorKind::Damaged, "shared strings: " + *fault));
    }
    std::vector<bool> dateStyles;
    // With no styles part the list stays empty, and parseSheetCells then leaves every number a
    // number.
    if (auto bytes = readPart("/styles", "xl/styles.bin")) dateStyles = readDateStyles(asSpan(*bytes));

    WorkbookInfo info;
    info.date1904 = workbook.date1904;
    info.sharedStringCount = static_cast<std::uint32_t>(strings.size());
    // This call comes after the shared strings because it is given their count; a stop here ends
    // the read without an error.
    if (sink.beginWorkbook(info) == Flow::Stop) return std::nullopt;

    // Holds pointers, so `strings` and `dateStyles` must stay alive and unchanged until the
    // worksheets are read.
    const WorkbookContext context{&strings, &dateStyles, workbook.date1904};
    return ooxml::readWorksheetParts(
        archive, rels, workbook.sheets, ".bin", budget, sink,
        [&](const SheetInfo& sheet, const std::string& where, std::span<const std::uint8_t> part) {
            // The inner lambda can run again from the first record: parseSheetCells keeps its
            // place in locals and only reads `part` and `context`.
            return readSheetInTwoPasses(
                sheet, where, [&](CellVisitor& visitor) { return parseSheetCells(part, context, visitor); }, sink);
        });
}

}  // namespace sorvanek::xls::xlsb
