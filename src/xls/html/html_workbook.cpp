/*
 * Turns an HTML page into the cells of one worksheet. readHtmlSheet() feeds the tokens of
 * HtmlTokenizer to Layout, which collects placed cells, and then replays that list to the sink
 * through readSheetInTwoPasses(). Table rows and loose text take their row numbers from one
 * counter, nextRow_, so tables stack down the sheet. Text passes through VisibleText, one instance
 * for the open cell and one for text outside cells. finish() must follow the last token, or a cell
 * or text still open would be lost.
 */
#include "xls/html/html_workbook.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "xls/html/html_tokenizer.h"
#include "xls/sheet_passes.h"

namespace sorvanek::xls::html {
namespace {

using Token = HtmlTokenizer::Token;

// Column indexes given out end at 16383, row indexes at 1048575.
constexpr std::uint32_t kMaxColumns = 16384;
constexpr std::uint32_t kMaxRows = 1u << 20;
constexpr std::uint32_t kMaxColspan = 1000;  // what browsers allow
constexpr std::uint32_t kMaxRowspan = 65534;

// Text as a browser lays it out: runs of white space one space, none at
// the start or end of a line; a no-break space a space that stays.
class VisibleText {
public:
    void append(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
                // White space is held back until another character comes, so a space before a line
                // break is never written. The flag lives across calls: "a " and "b" from two
                // tokens give "a b".
                pendingSpace_ = !text_.empty() && text_.back() != '\n';
                continue;
            }
            if (pendingSpace_) text_.push_back(' ');
            pendingSpace_ = false;
            // U+00A0 is the two bytes C2 A0 in UTF-8. The space is written at once, so two in a
            // row stay two.
            if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
                text_.push_back(' ');
                ++i;
                continue;
            }
            text_.push_back(c);
        }
    }
    void lineBreak() {
        text_.push_back('\n');
        pendingSpace_ = false;
    }
    // A block ends: what follows starts a line, unless nothing came yet.
    void blockBreak() {
        if (!text_.empty() && text_.back() != '\n') lineBreak();
        pendingSpace_ = false;
    }
    bool empty() const { return text_.empty(); }
    // The text without the line breaks around it; empties this.
    std::string take() {
        std::string out;
        out.swap(text_);
        pendingSpace_ = false;
        // Spaces that came from no-break spaces are trimmed at the ends too, so a cell that holds
        // nothing else comes out empty.
        const std::size_t begin = out.find_first_not_of("\n ");
        if (begin == std::string::npos) return {};
        const std::size_t end = out.find_last_not_of("\n ");
        return out.substr(begin, end - begin + 1);
    }

private:
    std::string text_;
    bool pendingSpace_ = false;
};

bool isBlock(std::string_view tag) {
    static constexpr std::string_view kBlocks[] = {
        "p",       "div",     "h1",     "h2",     "h3",      "h4",     "h5",     "h6",      "li",
        "ul",      "ol",      "dl",     "dt",     "dd",      "pre",    "blockquote", "address", "hr",
        "center",  "section", "article", "header", "footer", "form",   "fieldset", "caption", "body",
        "html",    "nav",     "aside",  "main",   "figure",  "figcaption", "legend", "menu"};
    return std::find(std::begin(kBlocks), std::end(kBlocks), tag) != std::end(kBlocks);
}

// Reads the leading digits of a span and brings them into the range 1 to most; a missing or zero
// value gives 1. The loop stops once n exceeds most, so n cannot overflow: with most at 1000,
// "99999" stops at 9999 and gives 1000.
std::uint32_t spanOf(std::string_view value, std::uint32_t most) {
    std::uint32_t n = 0;
    std::size_t i = 0;
    while (i < value.size() && value[i] == ' ') ++i;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9' && n <= most; ++i)
        n = n * 10 + static_cast<std::uint32_t>(value[i] - '0');
    return std::clamp<std::uint32_t>(n, 1, most);
}

struct PlacedCell {
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    std::string text;
};

// Lays the page out on a grid.
class Layout {
public:
    // Filled as cells close; a cell without text is not listed.
    std::vector<PlacedCell> cells;

    void startTag(const HtmlTokenizer& t) {
        const std::string_view tag = t.name();
        if (tag == "table") {
            ++depth_;
            if (depth_ == 1) {
                // Loose text ahead of the table gets its row first. Clearing the column marks
                // keeps a row span from reaching into the next table.
                flushLoose();
                occupiedUntil_.clear();
                inRow_ = false;
            } else if (inCell_) {
                cellText_.blockBreak();
            }
            return;
        }
        if (depth_ > 1 && inCell_) {
            // A table inside a cell: its cells are the text of that cell.
            if (tag == "tr") cellText_.blockBreak();
            // Parts the inner cells: "a" and "b" read "a b".
            if ((tag == "td" || tag == "th") && !cellText_.empty()) cellText_.append(" ");
            if (tag == "br") cellText_.lineBreak();
            if (isBlock(tag)) cellText_.blockBreak();
            return;
        }
        if (depth_ >= 1 && tag == "tr") {
            startRow();
            return;
        }
        if (depth_ >= 1 && (tag == "td" || tag == "th")) {
            if (!inRow_) startRow();
            // Closes a cell whose end tag was left out. This must come before startCell(), which
            // overwrites the position that endCell() files the text under.
            endCell();
            startCell(spanOf(t.attribute("colspan"), kMaxColspan), spanOf(t.attribute("rowspan"), kMaxRowspan));
            return;
        }
        VisibleText& text = current();
        if (tag == "br") {
            if (inCell_) {
                text.lineBreak();
            } else {
                flushLoose();
            }
        } else if (isBlock(tag)) {
            if (inCell_) {
                text.blockBreak();
            } else {
                flushLoose();
            }
        }
    }

    void endTag(const HtmlTokenizer& t) {
        const std::string_view tag = t.name();
        if (tag == "table") {
            // A stray end tag must not take depth_ below zero, or the next table would not count
            // as the outermost.
            if (depth_ == 0) return;
            --depth_;
            if (depth_ == 0) {
                endRow();
                flushLoose();
            } else if (inCell_) {
                cellText_.blockBreak();
            }
            return;
        }
        // Row and cell ends of an inner table stop here; further down they would close the outer
        // cell.
        if (depth_ > 1) {
            if (inCell_ && isBlock(tag)) cellText_.blockBreak();
            return;
        }
        if (depth_ == 1 && (tag == "td" || tag == "th")) {
            endCell();
            return;
        }
        if (depth_ == 1 && tag == "tr") {
            endRow();
            return;
        }
        if (isBlock(tag)) {
            if (inCell_) {
                cellText_.blockBreak();
            } else {
                flushLoose();
            }
        }
    }

    void text(std::string_view text) { current().append(text); }

    void finish() {
        endRow();
        flushLoose();
    }

private:
    VisibleText& current() { return inCell_ ? cellText_ : loose_; }

    void startRow() {
        // The order matters: the last row is closed, loose text takes a row of its own, and then
        // this row gets the number after it.
        endRow();
        flushLoose();
        if (nextRow_ >= kMaxRows) return;
        row_ = nextRow_++;
        col_ = 0;
        inRow_ = true;
    }

    void endRow() {
        endCell();
        inRow_ = false;
    }

    // Finds the first free column and marks those the cell covers. A cell at row 0, column 0 with
    // rowspan 2 sets occupiedUntil_[0] to 2. In row 1 the mark is above the row, so the first cell
    // goes to column 1; in row 2 the column is free again.
    void startCell(std::uint32_t colspan, std::uint32_t rowspan) {
        while (col_ < occupiedUntil_.size() && occupiedUntil_[col_] > row_) ++col_;
        cellRow_ = row_;
        cellCol_ = col_;
        // A span is cut at the last column. A cell that would begin at kMaxColumns covers nothing,
        // and endCell() drops it.
        const std::uint32_t end = std::min(kMaxColumns, col_ + colspan);
        if (occupiedUntil_.size() < end) occupiedUntil_.resize(end, 0);
        for (std::uint32_t c = col_; c < end; ++c) occupiedUntil_[c] = row_ + rowspan;
        // col_ moves past the whole span at once, so the cell's own place has to be kept in
        // cellRow_ and cellCol_.
        col_ = end;
        inCell_ = true;
    }

    void endCell() {
        if (!inCell_) return;
        inCell_ = false;
        std::string text = cellText_.take();
        if (!text.empty() && cellCol_ < kMaxColumns) cells.push_back({cellRow_, cellCol_, std::move(text)});
    }

    // Text outside the tables' cells: a cell of its own row.
    void flushLoose() {
        // An empty stretch uses up no row number, so this can be called at each break.
        std::string text = loose_.take();
        if (text.empty() || nextRow_ >= kMaxRows) return;
        cells.push_back({nextRow_++, 0, std::move(text)});
    }

    int depth_ = 0;  // tables open
    bool inRow_ = false;
    bool inCell_ = false;
    std::uint32_t nextRow_ = 0;
    std::uint32_t row_ = 0;
    std::uint32_t col_ = 0;
    std::uint32_t cellRow_ = 0;
    std::uint32_t cellCol_ = 0;
    std::vector<std::uint32_t> occupiedUntil_;  // per column: the first row no cell above covers
    VisibleText cellText_;
    VisibleText loose_;
};

}  // namespace

SheetPassOutcome readHtmlSheet(std::string_view page, const SheetInfo& info, const std::string& where,
                               CellSink& sink) {
    Layout layout;
    HtmlTokenizer tokens(page);
    for (Token token = tokens.next(); token != Token::End; token = tokens.next()) {
        if (token == Token::StartTag) {
            layout.startTag(tokens);
        } else if (token == Token::EndTag) {
            layout.endTag(tokens);
        } else {
            layout.text(tokens.text());
        }
    }
    layout.finish();
    const auto& cells = layout.cells;
    return readSheetInTwoPasses(
        info, where,
        [&cells](CellVisitor& visitor) -> std::optional<std::string> {
            // The finished list is only read here, so a further run over it gives the same cells.
            for (const PlacedCell& placed : cells) {
                Cell cell;
                cell.row = placed.row;
                cell.col = placed.col;
                cell.text = placed.text;
                if (visitor.visit(placed.row, placed.col, &cell) == Flow::Stop) break;
            }
            // Returned after a stop as well: the visitor asked for it.
            return std::nullopt;
        },
        sink);
}

std::optional<Error> readHtmlWorkbook(std::string_view page, std::string_view sheetName, CellSink& sink) {
    // A sink that stops here is given no sheet, and that is not an error.
    if (sink.beginWorkbook(WorkbookInfo{}) == Flow::Stop) return std::nullopt;
    readHtmlSheet(page, SheetInfo{0, std::string(sheetName), Visibility::Visible}, "sheet 1", sink);
    return std::nullopt;
}

}  // namespace sorvanek::xls::html
