/*
 * Reads an XML workbook in two stages. One scan of the whole document notes where each worksheet
 * element lies and its visibility; each element is then parsed on its own, as often as
 * readSheetInTwoPasses asks, and its cells go on to the sink. A parse has its own XmlReader and
 * keeps its state in locals, so repeated passes find the same cells. The sheets are slices of the
 * caller's document, which must stay in place until reading ends.
 */
#include "xls/spreadsheetml/xml2003_workbook.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "xls/sheet_passes.h"
#include "xls/value_parsing.h"
#include "xls/xml/xml_reader.h"

namespace sorvanek::xls::spreadsheetml {
namespace {

using xml::XmlReader;
using Node = XmlReader::Node;

constexpr std::string_view kNamespace = "urn:schemas-microsoft-com:office:spreadsheet";
constexpr std::uint32_t kMaxCol = kGridColumns;
// Far enough past the grid that counting on from it cannot overflow.
constexpr std::uint32_t kPastGrid = 1u << 30;

// A 1-based index attribute; nothing when absent or past `most`.
std::optional<std::uint32_t> indexOf(std::string_view v, std::uint32_t most) {
    std::uint32_t n = 0;
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
    // The whole attribute must be a number in range: an empty one, "3x" and "0" all count as
    // absent. "5" gives 4, as places count from 0 here.
    if (error != std::errc() || end != v.data() + v.size() || n == 0 || n > most) return std::nullopt;
    return n - 1;
}

struct WorksheetPart {
    std::string name;
    Visibility visibility = Visibility::Visible;
    std::size_t begin = 0;  // the <Worksheet> element, whole
    std::size_t end = 0;
};

// The worksheets, where they lie in the document, and their visibility
// (which WorksheetOptions give after the cells).
std::optional<std::string> findWorksheets(std::string_view doc, std::vector<WorksheetPart>& out) {
    XmlReader r(doc);
    bool inVisible = false;
    for (;;) {
        // The offset before the read is where the node starts, so that the slice takes in the
        // opening tag.
        const std::size_t before = r.offset();
        const Node node = r.next();
        if (node == Node::End) return std::nullopt;
        if (node == Node::Error) {
            // A sheet cut off by the fault runs to the end of the document, so that its cells
            // before the fault can still be read.
            if (!out.empty() && out.back().end == 0) out.back().end = doc.size();
            return r.error();
        }
        // The depth includes an element at its start tag but no longer at its end tag: a child of
        // the root starts at 2 and ends at 1.
        if (node == Node::StartElement && r.localName() == "Worksheet" && r.depth() == 2) {
            out.push_back({std::string(r.attribute("Name")), Visibility::Visible, before, 0});
        } else if (node == Node::EndElement && r.localName() == "Worksheet" && r.depth() == 1 && !out.empty()) {
            out.back().end = r.offset();
        } else if (node == Node::StartElement && r.localName() == "Visible" && !out.empty()) {
            inVisible = true;
        } else if (node == Node::EndElement && r.localName() == "Visible") {
            inVisible = false;
        } else if (node == Node::Text && inVisible && !out.empty()) {
            if (r.text() == "SheetHidden") out.back().visibility = Visibility::Hidden;
            if (r.text() == "SheetVeryHidden") out.back().visibility = Visibility::VeryHidden;
        }
    }
}

// Keeps a running place that Row and Cell move on unless an Index sets it. A cell is handed on at
// its end tag, once its value is complete. An Index may go backwards: readSheetInTwoPasses notices
// and sorts such sheets.
std::optional<std::string> parseWorksheet(std::string_view element, CellVisitor& visitor) {
    XmlReader r(element);
    std::uint32_t row = 0;
    bool anyRow = false;
    std::uint32_t col = 0;
    bool inTable = false;
    bool inCell = false;
    std::size_t cellDepth = 0;
    int inData = 0;  // Data and the formatting elements inside it
    std::uint32_t cellCol = 0;
    std::string type;
    std::string value;
    bool hasData = false;
    for (Node node = r.next(); node != Node::End; node = r.next()) {
        if (node == Node::Error) return r.error() + " (at byte " + std::to_string(r.offset()) + ")";
        const std::string_view name = r.localName();
        if (node == Node::StartElement) {
            if (inData > 0) {
                // Formatting only changes the count: a B inside Data takes it from 1 to 2 and
                // back, and the text of both is gathered until it reaches 0.
                ++inData;
            } else if (name == "Table") {
                inTable = true;
            } else if (name == "Row" && inTable) {
                // A place past the grid goes on, for the sheet to leave out and say so.
                const auto given = indexOf(r.attribute("Index"), kPastGrid);
                // Without an Index the first row is 0 and a later one follows the last: Index 5
                // gives row 4, and a plain row after it 5.
                row = given ? *given : (anyRow ? std::min(kPastGrid, row + 1) : 0);
                anyRow = true;
                col = 0;
            } else if (name == "Cell" && inTable) {
                if (const auto given = indexOf(r.attribute("Index"), kPastGrid)) col = *given;
                cellCol = col;
                const auto across = indexOf(r.attribute("MergeAcross"), kMaxCol - 1);
                // The next cell comes after the merged ones: at column 0 with MergeAcross 2,
                // `across` holds 1 and col becomes 0 + 1 + 2 = 3. A MergeAcross of 0 reads as
                // absent and adds nothing.
                col = std::min(kPastGrid, cellCol + 1 + (across ? *across + 1 : 0));
                inCell = true;
                cellDepth = r.depth();
                hasData = false;
                value.clear();
                type.clear();
            } else if (name == "Data" && inCell && r.depth() == cellDepth + 1) {
                // Only the cell's own Data: a Comment holds one too.
                inData = 1;
                hasData = true;
                type = r.attribute("Type");
            }
        } else if (node == Node::EndElement) {
            if (inData > 0) {
                --inData;
            } else if (name == "Cell" && inCell) {
                inCell = false;
                Cell cell;
                bool present = false;
                if (!hasData) {
                } else if (type == "Number") {
                    if (const auto number = parseNumber(value)) {
                        cell.kind = CellKind::Number;
                        cell.number = *number;
                        present = true;
                    }
                } else if (type == "DateTime") {
                    if (const auto serial = dateSerialFromIso(value, false)) {
                        cell.kind = CellKind::Date;
                        cell.number = *serial;
                        present = true;
                    }
                } else if (type == "Boolean") {
                    cell.kind = CellKind::Boolean;
                    cell.boolean = value == "1" || value == "true" || value == "TRUE";
                    present = !value.empty();
                } else if (type == "Error") {
                    if (const auto code = errorCodeFromText(value)) {
                        cell.kind = CellKind::Error;
                        cell.errorCode = *code;
                        present = true;
                    }
                }
                // Takes strings, and also a Number, DateTime or Error whose value could not be
                // parsed: those set the kind only on success, and a new Cell is relied on to start
                // as Text. The text points into `value`, which the next Cell clears, so a visitor
                // must copy what it keeps.
                if (!present && !value.empty() && cell.kind == CellKind::Text) {
                    cell.text = value;
                    present = true;
                }
                if (visitor.visit(row, cellCol, present ? &cell : nullptr) == Flow::Stop) return std::nullopt;
            } else if (name == "Table") {
                inTable = false;
            }
        } else if (node == Node::Text && inData > 0) {
            value.append(r.text());
        }
    }
    return std::nullopt;
}

}  // namespace

bool isXml2003Workbook(std::string_view document) {
    // Only the first 4096 bytes are searched, or all of a shorter document; a namespace declared
    // later is not seen.
    const std::string_view head = document.substr(0, 4096);
    return head.find(kNamespace) != std::string_view::npos && head.find("Workbook") != std::string_view::npos;
}

std::optional<Error> readXml2003Workbook(std::string_view document, CellSink& sink) {
    std::vector<WorksheetPart> sheets;
    const std::optional<std::string> fault = findWorksheets(document, sheets);
    // With no sheet found, the fault is the whole answer and the sink is not called; otherwise it
    // is reported and the sheets found are read.
    if (fault && sheets.empty()) return makeError(ErrorKind::Damaged, *fault);
    if (fault) sink.fault(makeError(ErrorKind::Damaged, *fault));
    if (sink.beginWorkbook(WorkbookInfo{}) == Flow::Stop) return std::nullopt;
    SheetTally tally;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const WorksheetPart& part = sheets[i];
        const std::string_view element = document.substr(part.begin, part.end - part.begin);
        // Counts only the sheets reported so far, while the fault text counts all: if the first is
        // unreadable, the second has 0 here but is "sheet 2" there.
        const SheetInfo info{tally.reported(), part.name, part.visibility};
        const SheetPassOutcome outcome = readSheetInTwoPasses(
            info, "sheet " + std::to_string(i + 1),
            [element](CellVisitor& visitor) { return parseWorksheet(element, visitor); }, sink);
        if (outcome == SheetPassOutcome::Stopped) return std::nullopt;
        tally.add(outcome);
    }
    return tally.verdict();
}

}  // namespace sorvanek::xls::spreadsheetml
