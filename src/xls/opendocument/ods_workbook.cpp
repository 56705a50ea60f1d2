/*
 * Reads an OpenDocument spreadsheet from its content.xml. readOdsWorkbook turns an encrypted
 * document away, then findTables walks the text once to note the byte range of the outermost
 * tables and the styles that hide a table, and parseTable reads one range at a time under
 * readSheetInTwoPasses. The format stores repeated cells and rows once with a count. parseTable
 * expands them, and a RepeatAllowance bounds the work, with what is left carried from table to
 * table. The ranges are offsets into one UTF-8 text, so both walks must use the same `doc`.
 */
#include "xls/opendocument/ods_workbook.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string>
#include <vector>

#include "xls/sheet_passes.h"
#include "xls/value_parsing.h"
#include "xls/xml/xml_reader.h"

namespace sorvanek::xls::opendocument {
namespace {

using xml::XmlReader;
using Node = XmlReader::Node;

constexpr std::string_view kMimeType = "application/vnd.oasis.opendocument.spreadsheet";
// The grid's limits are held in 64 bits, so that positions plus repeats, and the product in
// repeatOf, do not wrap.
constexpr std::uint64_t kMaxRow = kGridRows;
constexpr std::uint64_t kMaxCol = kGridColumns;
// Copies of repeated cells handed on, as bytes of text (and a little for
// each copy), for the whole workbook: a short file may repeat one long
// text over the grid, in table after table, and the time spent must stay
// in proportion to the file. Past the allowance each repeated cell is
// handed on once.
constexpr std::uint64_t kLeastRepeatAllowance = std::uint64_t{64} << 20;
// The larger of the two allowances counts: a document of 1 MiB gets 64 MiB, and from 16 MiB on the
// factor of 4 takes over.
constexpr std::uint64_t kRepeatAllowancePerByte = 4;
// Makes a copy of a number spend something even when the cell has no text.
constexpr std::uint64_t kCostOfACopy = 16;

std::string_view asText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A count that is missing, zero, unreadable or too large for 64 bits is 1, so the cell itself
// still counts. A larger count is cut to the number of cells in the grid.
std::uint64_t repeatOf(std::string_view v) {
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (error != std::errc() || end != v.data() + v.size() || n == 0) return 1;
    return std::min<std::uint64_t>(n, kMaxRow * kMaxCol);
}

// A table's byte range in the document, from its start tag to past its end tag. `end` is 0 while
// the table is open.
struct TablePart {
    std::string name;
    std::string style;
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The tables of content.xml, where they lie, and the table styles that hide
// their table (table:display="false").
std::optional<std::string> findTables(std::string_view doc, std::vector<TablePart>& tables,
                                      std::set<std::string>& hiddenStyles) {
    XmlReader r(doc);
    // The latest style:style met. The table properties stand inside it and do not repeat its name.
    std::string style;
    int tableDepth = 0;
    for (;;) {
        // Taken before next(), which moves past the start tag: parseTable needs the range to begin
        // with that tag.
        const std::size_t before = r.offset();
        const Node node = r.next();
        if (node == Node::End) return std::nullopt;
        if (node == Node::Error) {
            // A table cut off by the fault runs to the end of the text, so its rows before the
            // fault can still be read.
            if (!tables.empty() && tables.back().end == 0) tables.back().end = doc.size();
            return r.error();
        }
        if (node == Node::StartElement) {
            const std::string_view name = r.qualifiedName();
            if (name == "style:style") {
                style = r.attribute("name");
            } else if (name == "style:table-properties" && r.attributeQualified("table:display") == "false") {
                hiddenStyles.insert(style);
            } else if (name == "table:table") {
                // A table inside a cell (a rare frame) belongs to that cell.
                if (tableDepth++ == 0)
                    tables.push_back({std::string(r.attributeQualified("table:name")),
                                      std::string(r.attributeQualified("table:style-name")), before, 0});
            }
        } else if (node == Node::EndElement && r.qualifiedName() == "table:table") {
            // Offsets are taken at the outermost end tag alone, so a nested table does not cut its
            // outer table short.
            if (--tableDepth == 0 && !tables.empty()) tables.back().end = r.offset();
        }
    }
}

// What one table may spend of the workbook's allowance for repeats, and
// what a parse of it spent (every parse of a table spends alike).
struct RepeatAllowance {
    std::uint64_t allowed = 0;
    std::uint64_t spent = 0;
    bool exceeded = false;

    bool spend(std::uint64_t cost) {
        // `spent` does not pass `allowed`, so the subtraction cannot wrap. One refusal settles the
        // rest: with 100 allowed and 90 spent, a cost of 16 is refused, and so is a cost of 5
        // after it.
        if (exceeded || cost > allowed - spent) {
            exceeded = true;
            return false;
        }
        spent += cost;
        return true;
    }
};

std::optional<std::string> parseTable(std::string_view element, CellVisitor& visitor, RepeatAllowance& allowance) {
    // The range is a document of its own with table:table as its root. State is local, so a second
    // pass with a fresh allowance hands on the same cells.
    XmlReader r(element);
    std::uint64_t row = 0;
    std::uint64_t col = 0;
    std::uint64_t rowRepeat = 1;
    // Elements inside a cell, a nested table among them, count on past 3. Elements that group rows
    // leave it at 1, so their rows are read like the others.
    int depth = 0;  // 1 inside the table, 2 inside a row, 3 inside a cell
    // The number of open elements within a comment, the comment included. Nodes are skipped until
    // it is back at 0.
    int annotation = 0;
    int paragraphDepth = 0;
    // The cell being read, and the rows a repeated row stands for.
    struct Pending {
        std::uint64_t col = 0;
        std::uint64_t repeat = 1;
        Cell cell;
        bool present = false;
        std::string text;
        // Tells shown paragraphs from the office:string-value that was put into `text` first.
        bool textFromParagraphs = false;
    };
    std::vector<Pending> rowCells;  // the valued cells of a repeated row, handed on for each copy
    Pending cell;
    std::string valueType;
    std::string calcType;
    bool firstParagraph = true;

    // Runs at the cell's end tag, because an error's code stands in the paragraphs. An error text
    // that is not known, or a number or date that could not be read, falls back to the text shown.
    auto finishCell = [&] {
        Cell& c = cell.cell;
        if (calcType == "error") {
            if (const auto code = errorCodeFromText(cell.text)) {
                c.kind = CellKind::Error;
                c.errorCode = *code;
                cell.present = true;
            }
        }
        if (!cell.present && !cell.text.empty()) {
            c.kind = CellKind::Text;
            cell.present = true;
        }
        return cell.present;
    };
    // Hands on the valued cells of one row: false when the visitor stopped.
    // A copy of a repeated cell or row spends of the allowance; the first
    // place past the grid is handed on for the sheet to say it left some out.
    auto emitRow = [&](std::uint64_t atRow, bool copyOfRow) -> bool {
        for (Pending& p : rowCells) {
            for (std::uint64_t k = 0; k < p.repeat; ++k) {
                const std::uint64_t at = std::min(p.col + k, kMaxCol);
                // The first place of a cell in the original row is free, so each value is handed
                // on at least once there. The break leaves this cell's copies and goes on to the
                // next cell.
                if ((copyOfRow || k > 0) && !allowance.spend(kCostOfACopy + p.text.size())) break;
                Cell c = p.cell;
                // The text is taken from where the Pending now rests in rowCells, not in
                // finishCell, after which the Pending is still moved.
                if (c.kind == CellKind::Text) c.text = p.text;
                if (visitor.visit(static_cast<std::uint32_t>(atRow), static_cast<std::uint32_t>(at), &c) == Flow::Stop)
                    return false;
                // Further copies would land on the same place past the grid, so one is enough.
                if (at == kMaxCol) break;
            }
        }
        return true;
    };

    for (Node node = r.next(); node != Node::End; node = r.next()) {
        if (node == Node::Error) return r.error() + " (at byte " + std::to_string(r.offset()) + ")";
        const std::string_view name = r.qualifiedName();
        if (node == Node::StartElement) {
            // Elements inside a comment are counted and skipped, so their paragraphs do not reach
            // the cell's text.
            if (annotation > 0) {
                ++annotation;
                continue;
            }
            if (depth == 0 && name == "table:table") {
                depth = 1;
            } else if (depth == 1 && name == "table:table-row") {
                depth = 2;
                rowRepeat = repeatOf(r.attributeQualified("table:number-rows-repeated"));
                col = 0;
                rowCells.clear();
            } else if (depth == 2 && (name == "table:table-cell" || name == "table:covered-table-cell")) {
                depth = 3;
                cell = Pending{};
                cell.col = col;
                cell.repeat = repeatOf(r.attributeQualified("table:number-columns-repeated"));
                // Empty cells move the column on too: after a cell at column 0 repeated 3 times
                // the next stands at 3, whether or not the first had a value.
                col += cell.repeat;
                valueType = r.attributeQualified("office:value-type");
                calcType = r.attributeQualified("calcext:value-type");
                firstParagraph = true;
                Cell& c = cell.cell;
                if (valueType == "float" || valueType == "percentage" || valueType == "currency") {
                    if (const auto n = parseNumber(r.attributeQualified("office:value"))) {
                        c.kind = CellKind::Number;
                        c.number = *n;
                        cell.present = true;
                    }
                } else if (valueType == "date") {
                    // The serial is counted in the 1900 system (false), and beginWorkbook is given
                    // a default WorkbookInfo to go with it.
                    if (const auto serial = dateSerialFromIso(r.attributeQualified("office:date-value"), false)) {
                        c.kind = CellKind::Date;
                        c.number = *serial;
                        cell.present = true;
                    }
                } else if (valueType == "time") {
                    // A negative duration is not made a date; the cell then shows its paragraph
                    // text.
                    if (const auto days = daysFromIsoDuration(r.attributeQualified("office:time-value"));
                        days && *days >= 0) {
                        c.kind = CellKind::Date;
                        c.number = *days;
                        cell.present = true;
                    }
                } else if (valueType == "boolean") {
                    const std::string_view v = r.attributeQualified("office:boolean-value");
                    c.kind = CellKind::Boolean;
                    c.boolean = v == "true" || v == "1";
                    cell.present = !v.empty();
                } else if (valueType == "string" && calcType != "error") {
                    // Stands until the first paragraph replaces it, so it counts for a cell
                    // without paragraphs.
                    cell.text = r.attributeQualified("office:string-value");
                }
            } else if (depth >= 3) {
                if (name == "office:annotation") {
                    // A comment: not the cell's text, and never searched.
                    annotation = 1;
                    // Skips the ++depth below, as the comment's end tag is taken off `annotation`
                    // and not off `depth`.
                    continue;
                }
                if (name == "text:p" || name == "text:h") {
                    if (paragraphDepth++ == 0) {
                        // The first paragraph drops the string-value. Later ones are joined by
                        // line breaks, so "a" and "b" give "a\nb".
                        if (!cell.textFromParagraphs) cell.text.clear();
                        if (!firstParagraph) cell.text.push_back('\n');
                        firstParagraph = false;
                        cell.textFromParagraphs = true;
                    }
                } else if (paragraphDepth > 0 && name == "text:s") {
                    const std::uint64_t spaces = repeatOf(r.attributeQualified("text:c"));
                    // repeatOf may return as much as the whole grid, so the spaces from one
                    // element are capped.
                    cell.text.append(static_cast<std::size_t>(std::min<std::uint64_t>(spaces, 1024)), ' ');
                } else if (paragraphDepth > 0 && name == "text:tab") {
                    cell.text.push_back('\t');
                } else if (paragraphDepth > 0 && name == "text:line-break") {
                    cell.text.push_back('\n');
                }
                ++depth;
            }
        } else if (node == Node::EndElement) {
            if (annotation > 0) {
                --annotation;
                continue;
            }
            if (depth > 3) {
                if (name == "text:p" || name == "text:h") --paragraphDepth;
                --depth;
            } else if (depth == 3) {
                depth = 2;
                // Empty cells are not kept. They have already moved `col` on, so the places of the
                // others are right.
                if (finishCell()) rowCells.push_back(std::move(cell));
            } else if (depth == 2) {
                depth = 1;
                // A row without values has nothing to copy, so a long run of empty rows takes one
                // turn here and is passed over by the addition below.
                const std::uint64_t rows = rowCells.empty() ? 1 : rowRepeat;
                for (std::uint64_t k = 0; k < rows; ++k) {
                    const std::uint64_t at = std::min(row + k, kMaxRow);
                    if (!emitRow(at, k > 0)) return std::nullopt;
                    if (at == kMaxRow) {
                        // One row of values past the grid is enough for the sheet to note the
                        // loss, and later rows would lie there too, so the parse ends.
                        if (!rowCells.empty()) return std::nullopt;
                        break;
                    }
                    // With the allowance gone, further copies of the row would hand on nothing.
                    if (allowance.exceeded) break;
                }
                row = std::min(row + rowRepeat, kMaxRow);
            } else if (depth == 1 && name == "table:table") {
                depth = 0;
            }
        } else if (node == Node::Text && paragraphDepth > 0 && annotation == 0) {
            // Text outside paragraphs, such as the white space between elements, is not part of
            // the cell.
            cell.text.append(r.text());
        }
    }
    return std::nullopt;
}

// Whether the manifest says that content.xml is encrypted (a password-protected
// document: its parts are deflated, then encrypted, and read as no XML).
bool contentIsEncrypted(const zip::ZipArchive& archive, zip::InflateBudget& budget) {
    // A manifest that is missing or cannot be read counts as not encrypted, and reading goes on to
    // content.xml.
    const zip::ZipEntry* manifest = archive.find("META-INF/manifest.xml");
    if (manifest == nullptr) return false;
    auto bytes = archive.read(*manifest, budget);
    if (!bytes) return false;
    XmlReader r(asText(bytes.value()));
    bool inContentEntry = false;
    std::size_t entryDepth = 0;
    for (Node node = r.next(); node != Node::End && node != Node::Error; node = r.next()) {
        if (node == Node::StartElement && r.localName() == "file-entry") {
            const std::string_view path = r.attribute("full-path");
            inContentEntry = path == "content.xml" || path == "/content.xml";
            // Remembered so that the end of an element within the entry does not close it; the
            // encryption data may come after one.
            entryDepth = r.depth();
        } else if (node == Node::StartElement && inContentEntry && r.localName() == "encryption-data") {
            return true;
        } else if (node == Node::EndElement && r.depth() < entryDepth) {
            inContentEntry = false;
        }
    }
    return false;
}

}  // namespace

bool isOdsPackage(const zip::ZipArchive& archive, zip::InflateBudget& budget) {
    if (const zip::ZipEntry* mimetype = archive.find("mimetype")) {
        auto bytes = archive.read(*mimetype, budget);
        if (bytes) {
            std::string_view type = asText(bytes.value());
            // Trailing line ends and spaces are dropped before the comparison, which is exact: the
            // type of a template, with "-template" at its end, does not match.
            while (!type.empty() && (type.back() == '\n' || type.back() == '\r' || type.back() == ' '))
                type.remove_suffix(1);
            return type == kMimeType;
        }
    }
    return false;
}

std::optional<Error> readOdsWorkbook(const zip::ZipArchive& archive, zip::InflateBudget& budget, CellSink& sink) {
    const zip::ZipEntry* content = archive.find("content.xml");
    if (content == nullptr) return makeError(ErrorKind::Damaged, "content.xml: the part is missing");
    // Asked before content.xml is read, since encrypted bytes would come out as a damaged document
    // instead.
    if (contentIsEncrypted(archive, budget)) return makeError(ErrorKind::Encrypted, "password-protected OpenDocument");
    auto bytes = archive.read(*content, budget);
    if (!bytes) return bytes.error();
    // The tables are found first and read by their offsets, so in the
    // document's UTF-8 form.
    const std::optional<std::string> utf8 = xml::utf16DocumentAsUtf8(asText(bytes.value()));
    // `doc` is a view into `utf8` or `bytes`, so both must stay alive until the last table is
    // read.
    const std::string_view doc = utf8 ? std::string_view(*utf8) : asText(bytes.value());
    std::vector<TablePart> tables;
    std::set<std::string> hiddenStyles;
    const std::optional<std::string> fault = findTables(doc, tables, hiddenStyles);
    // With no table found there is nothing to hand on. Otherwise the fault is reported and the
    // tables found before it are read.
    if (fault && tables.empty()) return makeError(ErrorKind::Damaged, "content.xml: " + *fault);
    if (fault) sink.fault(makeError(ErrorKind::Damaged, "content.xml: " + *fault));

    if (sink.beginWorkbook(WorkbookInfo{}) == Flow::Stop) return std::nullopt;
    SheetTally tally;
    std::uint64_t repeatsLeft = std::max(kLeastRepeatAllowance, kRepeatAllowancePerByte * doc.size());
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const TablePart& table = tables[i];
        const std::string_view element = doc.substr(table.begin, table.end - table.begin);
        const Visibility visibility = hiddenStyles.count(table.style) != 0 ? Visibility::Hidden : Visibility::Visible;
        // The index comes from the sheets reported so far, while `where` gives the table's
        // position in the file. The two can part.
        const SheetInfo info{tally.reported(), table.name, visibility};
        const std::string where = "sheet " + std::to_string(i + 1);
        RepeatAllowance spent{repeatsLeft};
        const SheetPassOutcome outcome = readSheetInTwoPasses(
            info, where,
            [&](CellVisitor& visitor) {
                // Set back before each pass, so both passes break off repeats at the same cell.
                // Afterwards `spent` holds one pass's cost, not the sum of two.
                spent = RepeatAllowance{repeatsLeft};
                return parseTable(element, visitor, spent);
            },
            sink);
        if (outcome == SheetPassOutcome::Stopped) return std::nullopt;
        tally.add(outcome);
        // Cannot go below zero, as a table's `spent` stays within the `repeatsLeft` it was given.
        repeatsLeft -= spent.spent;
        if (spent.exceeded)
            sink.fault(makeError(ErrorKind::PartlyRead,
                                 where + ": repeated cells past the reader's allowance handed on once"));
    }
    return tally.verdict();
}

}  // namespace sorvanek::xls::opendocument
