/*
 * Reads an xlsx package into a CellSink. readXlsxWorkbook goes from the package's relationships to
 * the workbook part, which gives the sheet list and the date system, then loads the shared strings
 * and date styles whole, since cells refer to both by index. After beginWorkbook the worksheet
 * parts go through parseSheet, which streams cells to a CellVisitor and keeps its state in locals,
 * so it can run twice over the same bytes. A fault in the workbook part ends the reading, while
 * one in the shared strings is reported and the strings before it are kept.
 */
#include "xls/ooxml/xlsx_workbook.h"

#include <charconv>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xls/number_format.h"
#include "xls/ooxml/package_parts.h"
#include "xls/ooxml/package_relationships.h"
#include "xls/ooxml/xstring_escapes.h"
#include "xls/sheet_passes.h"
#include "xls/value_parsing.h"
#include "xls/xml/xml_reader.h"

namespace sorvanek::xls::ooxml {
namespace {

using xml::XmlReader;
using Node = XmlReader::Node;

constexpr std::uint32_t kMaxRow = kGridRows;

std::string_view asText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool isTrue(std::string_view v) { return v == "1" || v == "true" || v == "on"; }

// The whole text must be a decimal number that fits 32 bits: an empty text, a sign, a space, "12a"
// or 4294967296 gives nothing.
std::optional<std::uint32_t> parseIndex(std::string_view v) {
    std::uint32_t n = 0;
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (error != std::errc() || end != v.data() + v.size()) return std::nullopt;
    return n;
}

// "B12" -> row 11, column 1; nothing for anything else. A place past the
// grid is given as it is written, for the sheet's reading to leave out.
bool parseCellRef(std::string_view ref, std::uint32_t& row, std::uint32_t& col) {
    // Letters count in base 26 with A as 1, so "AB12" gives 1 * 26 + 2 = 28, column 27, and row
    // 11. A fourth letter is left for parseIndex, which refuses it.
    std::size_t i = 0;
    std::uint32_t c = 0;
    while (i < ref.size() && i < 3) {
        char ch = ref[i];
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
        if (ch < 'A' || ch > 'Z') break;
        c = c * 26 + static_cast<std::uint32_t>(ch - 'A' + 1);
        ++i;
    }
    if (i == 0) return false;
    // "B$12" is read, but a leading "$" has already failed above for want of a letter.
    if (i < ref.size() && ref[i] == '$') ++i;
    const auto r = parseIndex(ref.substr(i));
    // Row 0 must be refused here, or the subtraction below would wrap to the largest row. On
    // false, row and col are left as they were.
    if (!r || *r == 0) return false;
    row = *r - 1;
    col = c - 1;
    return true;
}

// The text of a string item (<si>, <is>): its <t> elements joined, rich-text
// runs included, phonetic runs (<rPh>) left out, escapes read.
class StringItem {
public:
    // Called for each node inside the item.
    void take(const XmlReader& r, Node node) {
        if (node == Node::StartElement) {
            // A count and not a flag, so text stays left out until the outermost phonetic run has
            // closed.
            if (r.localName() == "rPh") ++phonetic_;
            if (r.localName() == "t" && phonetic_ == 0) {
                inText_ = true;
                run_.clear();
            }
        } else if (node == Node::EndElement) {
            if (r.localName() == "rPh" && phonetic_ > 0) --phonetic_;
            if (r.localName() == "t" && inText_) {
                inText_ = false;
                // Escapes are read once the element is complete, because an escape may be split
                // between two Text nodes.
                appendXstringUnescaped(run_, text_);
            }
        } else if (node == Node::Text && inText_) {
            run_.append(r.text());
        }
    }
    std::string& text() { return text_; }
    void clear() {
        text_.clear();
        run_.clear();
        phonetic_ = 0;
        inText_ = false;
    }

private:
    std::string text_;
    std::string run_;  // the <t> being read
    int phonetic_ = 0;
    bool inText_ = false;
};

// The strings lie end to end in one buffer: "ab" and "cde" give the items (0, 2) and (2, 3).
// Offsets stay good when the buffer grows and moves, which pointers into it would not.
struct SharedStrings {
    std::string text;
    std::vector<std::pair<std::size_t, std::size_t>> items;  // offset, length in `text`
};

std::optional<std::string> readSharedStrings(std::string_view doc, SharedStrings& out) {
    XmlReader r(doc);
    StringItem item;
    bool inItem = false;
    for (Node node = r.next(); node != Node::End; node = r.next()) {
        // The strings finished before the fault stay in `out`, and their indexes are right.
        if (node == Node::Error) return r.error();
        if (node == Node::StartElement && r.localName() == "si" && !inItem) {
            inItem = true;
            item.clear();
            continue;
        }
        if (node == Node::EndElement && r.localName() == "si" && inItem) {
            inItem = false;
            // An empty item is entered too, with length 0, since cells refer to strings by
            // position.
            out.items.emplace_back(out.text.size(), item.text().size());
            out.text.append(item.text());
            continue;
        }
        if (inItem) item.take(r, node);
    }
    return std::nullopt;
}

// Which cell formats (xf entries of cellXfs, by position) show dates.
std::vector<bool> readDateStyles(std::string_view doc) {
    XmlReader r(doc);
    // An xf is judged when it is met, so a numFmt counts if it comes before cellXfs, as the format
    // orders them.
    std::unordered_map<std::uint32_t, bool> custom;  // numFmtId: is a date; the last one of an id counts
    std::vector<bool> xfIsDate;
    // The stylesheet has xf elements in cellStyleXfs as well. Counting those would shift the
    // positions that the cells' `s` attributes refer to.
    bool inCellXfs = false;
    for (Node node = r.next(); node != Node::End && node != Node::Error; node = r.next()) {
        if (node == Node::StartElement) {
            const std::string_view name = r.localName();
            if (name == "numFmt") {
                if (auto id = parseIndex(r.attribute("numFmtId")))
                    custom[*id] = isDateFormatString(r.attribute("formatCode"));
            } else if (name == "cellXfs") {
                inCellXfs = true;
            } else if (name == "xf" && inCellXfs) {
                const std::optional<std::uint32_t> id = parseIndex(r.attribute("numFmtId", "0"));
                bool date = false;
                if (id) {
                    const auto found = custom.find(*id);
                    // A format defined in the file wins over the built-in meaning of the same id.
                    if (found != custom.end()) {
                        date = found->second;
                    } else if (*id <= 0xFFFF) {
                        // The bound keeps the cast from wrapping: 65550 would otherwise be taken
                        // for format 14.
                        date = isBuiltInDateFormat(static_cast<std::uint16_t>(*id));
                    }
                }
                // An xf with an unreadable id still takes its place, as no date, to keep later
                // positions right.
                xfIsDate.push_back(date);
            }
        } else if (node == Node::EndElement && r.localName() == "cellXfs") {
            inCellXfs = false;
        }
    }
    return xfIsDate;
}

// Borrows the tables, which must outlive the reading of the worksheets.
struct WorkbookContext {
    const SharedStrings* strings = nullptr;
    const std::vector<bool>* dateStyles = nullptr;
    bool date1904 = false;
};

// One pass over a worksheet part's sheetData.
std::optional<std::string> parseSheet(std::string_view doc, const WorkbookContext& context, CellVisitor& visitor) {
    // State starts afresh on each call, so a second pass over the same `doc` and context visits
    // the same cells.
    XmlReader r(doc);
    std::uint32_t row = 0;
    bool anyRow = false;
    // The column for a cell that gives no usable reference: one past the cell before it, or 0 at
    // the start of a row.
    std::uint32_t nextCol = 0;
    // The cell being read.
    bool inCell = false;
    std::uint32_t cellRow = 0, cellCol = 0;
    std::string type;
    std::uint32_t style = 0;
    std::string value;
    bool inValue = false;
    bool hasValue = false;
    bool inInline = false;
    StringItem inlineText;
    bool inSheetData = false;

    for (Node node = r.next(); node != Node::End; node = r.next()) {
        if (node == Node::Error) return r.error() + " (at byte " + std::to_string(r.offset()) + ")";
        if (node == Node::StartElement) {
            const std::string_view name = r.localName();
            if (inInline) {
                inlineText.take(r, node);
            } else if (name == "c" && inSheetData) {
                inCell = true;
                // A usable reference wins over the running position, even when it names another
                // row than the one around it.
                if (!parseCellRef(r.attribute("r"), cellRow, cellCol)) {
                    cellRow = row;
                    cellCol = nextCol;
                }
                type = r.attribute("t", "n");
                style = parseIndex(r.attribute("s", "0")).value_or(0);
                value.clear();
                hasValue = false;
                inlineText.clear();
            } else if (name == "v" && inCell) {
                inValue = true;
                hasValue = true;
            } else if (name == "is" && inCell) {
                inInline = true;
                hasValue = true;
            } else if (name == "row" && inSheetData) {
                const auto given = parseIndex(r.attribute("r"));
                // A row number in the file counts from 1, so 5 gives row 4. Without one, or with
                // 0, the row follows the last: the first such row is 0, then one more each time,
                // held at kMaxRow so that the count cannot run on.
                row = given && *given > 0 ? *given - 1 : (anyRow && row < kMaxRow ? row + 1 : row);
                anyRow = true;
                nextCol = 0;
            } else if (name == "sheetData") {
                inSheetData = true;
            }
        } else if (node == Node::EndElement) {
            const std::string_view name = r.localName();
            if (inInline) {
                if (name == "is") {
                    inInline = false;
                } else {
                    inlineText.take(r, node);
                }
            } else if (name == "v") {
                inValue = false;
            } else if (name == "c" && inCell) {
                inCell = false;
                nextCol = cellCol + 1;
                // A following row without a number counts on from the last cell's own row: after a
                // cell "B7" it is row 7, counted from 0.
                row = cellRow;
                Cell cell;
                // Stays false for a cell that has a place but no usable value. The visitor is
                // still told of the place, with a null cell.
                bool present = false;
                if (type == "s") {
                    const auto index = parseIndex(value);
                    // An index that is unreadable or past the table leaves the cell without a
                    // value and does not fail the sheet.
                    if (index && *index < context.strings->items.size()) {
                        const auto [offset, length] = context.strings->items[*index];
                        cell.text = std::string_view(context.strings->text).substr(offset, length);
                        cell.sharedString = *index;
                        present = !cell.text.empty();
                    }
                } else if (type == "inlineStr") {
                    cell.text = inlineText.text();
                    present = !cell.text.empty();
                } else if (type == "str") {
                    cell.text = value;
                    present = !cell.text.empty();
                } else if (type == "b") {
                    cell.kind = CellKind::Boolean;
                    cell.boolean = isTrue(value);
                    // Without this test an empty <v> would be taken for false.
                    present = hasValue && !value.empty();
                } else if (type == "e") {
                    if (const auto code = errorCodeFromText(value)) {
                        cell.kind = CellKind::Error;
                        cell.errorCode = *code;
                        present = true;
                    } else {
                        // An error text that is not known is kept as plain text, so that it is not
                        // lost. Dates below are treated the same way.
                        cell.text = value;
                        present = !value.empty();
                    }
                } else if (type == "d") {
                    if (const auto serial = dateSerialFromIso(value, context.date1904)) {
                        cell.kind = CellKind::Date;
                        cell.number = *serial;
                        cell.date1904 = context.date1904;
                        present = true;
                    } else {
                        cell.text = value;
                        present = !value.empty();
                    }
                } else if (const auto number = parseNumber(value)) {
                    // Types not named above are read as numbers too. A style past the table means
                    // no date, which also covers an empty table when the styles part was not read.
                    const bool date = style < context.dateStyles->size() && (*context.dateStyles)[style];
                    cell.kind = date ? CellKind::Date : CellKind::Number;
                    cell.number = *number;
                    cell.date1904 = context.date1904;
                    present = true;
                }
                cell.row = cellRow;
                cell.col = cellCol;
                // `cell` is a local of this step, so the pointer is good during the visit alone. A
                // stop returns no fault, because the visitor asked for it.
                if (visitor.visit(cellRow, cellCol, present ? &cell : nullptr) == Flow::Stop) return std::nullopt;
            } else if (name == "sheetData") {
                inSheetData = false;
            }
        } else if (node == Node::Text) {
            if (inInline) {
                inlineText.take(r, node);
            } else if (inValue) {
                value.append(r.text());
            }
        }
    }
    return std::nullopt;
}

// What the workbook part gives: the date system for the cells and the sheets in document order.
struct WorkbookPart {
    bool date1904 = false;
    std::vector<SheetEntry> sheets;
};

std::optional<std::string> readWorkbookPart(std::string_view doc, WorkbookPart& out) {
    XmlReader r(doc);
    for (Node node = r.next(); node != Node::End; node = r.next()) {
        if (node == Node::Error) return r.error();
        if (node != Node::StartElement) continue;
        if (r.localName() == "workbookPr") {
            out.date1904 = isTrue(r.attribute("date1904"));
        } else if (r.localName() == "sheet") {
            SheetEntry e;
            e.name = r.attribute("name");
            const std::string_view state = r.attribute("state");
            // A state that is missing or not known counts as visible.
            e.visibility = state == "hidden"       ? Visibility::Hidden
                           : state == "veryHidden" ? Visibility::VeryHidden
                                                   : Visibility::Visible;
            // This is the key into the workbook part's relationships, not the sheetId attribute,
            // which is a separate number.
            e.relationship = r.attribute("id");
            out.sheets.push_back(std::move(e));
        }
    }
    return std::nullopt;
}

}  // namespace

bool isXlsxPackage(const zip::ZipArchive& archive, zip::InflateBudget& budget) {
    // The usual name is tried first, as that needs no part to be inflated.
    if (archive.find("xl/workbook.xml") != nullptr) return true;
    const std::optional<std::string> main = officeDocumentPart(archive, budget);
    // The ending turns away a main part that is not XML, such as "xl/workbook.bin".
    return main && archive.find(*main) != nullptr && main->ends_with(".xml");
}

std::optional<Error> readXlsxWorkbook(const zip::ZipArchive& archive, zip::InflateBudget& budget, CellSink& sink) {
    const std::string workbookName = officeDocumentPart(archive, budget).value_or("xl/workbook.xml");
    const zip::ZipEntry* workbookEntry = archive.find(workbookName);
    if (workbookEntry == nullptr) return makeError(ErrorKind::Damaged, "no workbook part " + workbookName);
    auto workbookBytes = archive.read(*workbookEntry, budget);
    if (!workbookBytes) return workbookBytes.error();
    WorkbookPart workbook;
    // Unlike a fault in the strings, this one ends the reading, since the sheet list may be cut
    // short.
    if (auto fault = readWorkbookPart(asText(workbookBytes.value()), workbook))
        return makeError(ErrorKind::Damaged, workbookName + ": " + *fault);
    // Targets are resolved against the workbook part's own folder, so the name found above is
    // passed on, not the usual one.
    const Relationships rels = readPartRelationships(archive, workbookName, budget);

    SharedStrings strings;
    std::vector<bool> dateStyles;
    const auto readPart = [&](std::string_view type, std::string_view fallback) {
        return readRelatedPart(archive, rels, type, fallback, budget, sink);
    };
    // Strings and styles must be loaded before beginWorkbook, which is given the string count, and
    // before the first cell that refers to them. Their faults can therefore reach the sink ahead
    // of beginWorkbook.
    if (auto bytes = readPart("/sharedStrings", "xl/sharedStrings.xml")) {
        if (auto fault = readSharedStrings(asText(*bytes), strings))
            sink.fault(makeError(ErrorKind::Damaged, "shared strings: " + *fault));
    }
    if (auto bytes = readPart("/styles", "xl/styles.xml")) dateStyles = readDateStyles(asText(*bytes));

    WorkbookInfo info;
    info.date1904 = workbook.date1904;
    info.sharedStringCount = static_cast<std::uint32_t>(strings.items.size());
    if (sink.beginWorkbook(info) == Flow::Stop) return std::nullopt;

    // Made once both tables are filled. The tables stay unchanged from here on, as both passes of
    // a sheet must see the same strings and styles.
    const WorkbookContext context{&strings, &dateStyles, workbook.date1904};
    return readWorksheetParts(archive, rels, workbook.sheets, ".xml", budget, sink,
                              [&](const SheetInfo& sheet, const std::string& where, std::span<const std::uint8_t> part) {
                                  const std::string_view doc(reinterpret_cast<const char*>(part.data()), part.size());
                                  return readSheetInTwoPasses(
                                      sheet, where,
                                      [&](CellVisitor& visitor) { return parseSheet(doc, context, visitor); }, sink);
                              });
}

}  // namespace sorvanek::xls::ooxml
