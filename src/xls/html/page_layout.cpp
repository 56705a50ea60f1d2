#include "xls/html/page_layout.h"

#include <algorithm>
#include <limits>

#include "xls/html/html_tokenizer.h"
#include "xls/sheet_passes.h"

namespace sorvanek::xls::html {
namespace {

using Token = HtmlTokenizer::Token;

constexpr std::uint32_t kMaxColumns = kGridColumns;
constexpr std::uint32_t kMaxRows = kGridRows;
constexpr std::uint32_t kMaxColspan = 1000;  // what browsers allow
constexpr std::uint32_t kMaxRowspan = 65534;
// Tables nested deeper than this are read as the text of their cell, which
// bounds the depth of the layout's recursion.
constexpr std::size_t kMaxTableDepth = 32;
constexpr std::size_t kNoTable = std::numeric_limits<std::size_t>::max();

// Text as a browser lays it out: runs of white space one space, none at
// the start or end of a line; a no-break space a space that stays.
class VisibleText {
public:
    void append(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
                pendingSpace_ = !text_.empty() && text_.back() != '\n';
                continue;
            }
            if (pendingSpace_) text_.push_back(' ');
            pendingSpace_ = false;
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

std::uint32_t spanOf(std::string_view value, std::uint32_t most) {
    std::uint32_t n = 0;
    std::size_t i = 0;
    while (i < value.size() && value[i] == ' ') ++i;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9' && n <= most; ++i)
        n = n * 10 + static_cast<std::uint32_t>(value[i] - '0');
    return std::clamp<std::uint32_t>(n, 1, most);
}

// What a cell holds, top to bottom: runs of text, each one row, and tables.
struct Segment {
    std::string text;
    std::size_t table = kNoTable;
};

struct TableCell {
    std::uint32_t colspan = 1;
    std::uint32_t rowspan = 1;
    std::vector<Segment> segments;
    // Where the table's own grid puts it.
    std::uint32_t row = 0;
    std::uint32_t col = 0;
};

struct Table {
    std::vector<std::vector<TableCell>> rows;
    // Once the table is closed: where each of its grid's rows and columns
    // begins on the sheet, relative to the table, and its size there.
    std::vector<std::uint64_t> rowStart;
    std::vector<std::uint64_t> colStart;
    std::uint64_t height = 0;
    std::uint64_t width = 0;
};

class PageLayout {
public:
    void startTag(const HtmlTokenizer& t) {
        const std::string_view tag = t.name();
        if (flattened_ > 0 || (tag == "table" && open_.size() >= kMaxTableDepth)) {
            flattenedStartTag(tag);
            return;
        }
        if (tag == "table") {
            openTable();
            return;
        }
        if (!open_.empty() && tag == "tr") {
            startRow();
            return;
        }
        if (!open_.empty() && (tag == "td" || tag == "th")) {
            if (!open_.back().inRow) startRow();
            endCell();
            startCell(spanOf(t.attribute("colspan"), kMaxColspan), spanOf(t.attribute("rowspan"), kMaxRowspan));
            return;
        }
        if (tag == "br") {
            if (inCell()) {
                current().lineBreak();
            } else {
                flushLoose();
            }
        } else if (isBlock(tag)) {
            if (inCell()) {
                current().blockBreak();
            } else {
                flushLoose();
            }
        }
    }

    void endTag(const HtmlTokenizer& t) {
        const std::string_view tag = t.name();
        if (flattened_ > 0) {
            if (tag == "table") --flattened_;
            if (inCell() && (tag == "table" || isBlock(tag))) current().blockBreak();
            return;
        }
        if (tag == "table") {
            if (!open_.empty()) closeTable();
            return;
        }
        if (!open_.empty() && (tag == "td" || tag == "th")) {
            endCell();
            return;
        }
        if (!open_.empty() && tag == "tr") {
            endRow();
            return;
        }
        if (isBlock(tag)) {
            if (inCell()) {
                current().blockBreak();
            } else {
                flushLoose();
            }
        }
    }

    void text(std::string_view text) { current().append(text); }

    std::vector<PlacedCell> finish() {
        while (!open_.empty()) closeTable();
        flushLoose();
        std::stable_sort(cells_.begin(), cells_.end(), [](const PlacedCell& a, const PlacedCell& b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        return std::move(cells_);
    }

private:
    struct OpenTable {
        std::size_t table;
        bool inRow = false;
        bool inCell = false;
        VisibleText text;  // of the cell being read
    };

    bool inCell() const { return !open_.empty() && open_.back().inCell; }
    // Where text goes: the cell being read, else (text a table holds outside
    // its cells, which browsers show before it) the nearest cell around, else
    // the page.
    VisibleText& current() {
        for (auto it = open_.rbegin(); it != open_.rend(); ++it)
            if (it->inCell) return it->text;
        return loose_;
    }
    TableCell& cellOf(OpenTable& open) { return tables_[open.table].rows.back().back(); }

    // Past the nesting bound, a table's structure is its cell's text.
    void flattenedStartTag(std::string_view tag) {
        if (tag == "table") ++flattened_;
        if (!inCell()) return;
        VisibleText& text = current();
        if (tag == "tr" || tag == "table" || isBlock(tag)) text.blockBreak();
        if ((tag == "td" || tag == "th") && !text.empty()) text.append(" ");
        if (tag == "br") text.lineBreak();
    }

    void openTable() {
        if (open_.empty()) {
            flushLoose();
        } else if (!open_.back().inCell) {
            // <table> where a cell should start ends the table open there,
            // as browsers read it.
            closeTable();
            openTable();
            return;
        } else {
            OpenTable& parent = open_.back();
            endSegment(parent);
            cellOf(parent).segments.push_back({{}, tables_.size()});
        }
        tables_.emplace_back();
        open_.push_back({tables_.size() - 1, false, false, {}});
    }

    void closeTable() {
        endRow();
        const std::size_t index = open_.back().table;
        open_.pop_back();
        measure(tables_[index]);
        if (!open_.empty()) return;
        place(index, nextRow_, 0);
        nextRow_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(kMaxRows, nextRow_ + tables_[index].height));
        tables_.clear();
    }

    void startRow() {
        endRow();
        if (open_.size() == 1) flushLoose();
        OpenTable& open = open_.back();
        auto& rows = tables_[open.table].rows;
        if (rows.size() < kMaxRows) rows.emplace_back();
        open.inRow = true;
    }

    void endRow() {
        endCell();
        open_.back().inRow = false;
    }

    void startCell(std::uint32_t colspan, std::uint32_t rowspan) {
        OpenTable& open = open_.back();
        tables_[open.table].rows.back().push_back({colspan, rowspan, {}, 0, 0});
        open.inCell = true;
    }

    void endCell() {
        OpenTable& open = open_.back();
        if (!open.inCell) return;
        endSegment(open);
        open.inCell = false;
    }

    void endSegment(OpenTable& open) {
        std::string text = open.text.take();
        if (!text.empty()) cellOf(open).segments.push_back({std::move(text), kNoTable});
    }

    // Text outside the tables: a cell of its own row.
    void flushLoose() {
        std::string text = loose_.take();
        if (text.empty() || nextRow_ >= kMaxRows) return;
        cells_.push_back({nextRow_++, 0, std::move(text)});
    }

    std::uint64_t blockHeight(const TableCell& cell) const {
        std::uint64_t height = 0;
        for (const Segment& s : cell.segments) height += s.table == kNoTable ? 1 : tables_[s.table].height;
        return std::max<std::uint64_t>(1, height);
    }
    std::uint64_t blockWidth(const TableCell& cell) const {
        std::uint64_t width = 1;
        for (const Segment& s : cell.segments)
            if (s.table != kNoTable) width = std::max(width, tables_[s.table].width);
        return width;
    }

    // The table's grid (spans leave covered places out), then each row as
    // high and each column as wide as the largest block in it; a block that
    // spans several widens the last of them. Its nested tables are measured.
    void measure(Table& table) {
        const std::uint32_t rowCount = static_cast<std::uint32_t>(table.rows.size());
        std::vector<std::uint32_t> occupiedUntil;  // per column: the first row no cell above covers
        for (std::uint32_t r = 0; r < rowCount; ++r) {
            std::uint32_t col = 0;
            for (TableCell& cell : table.rows[r]) {
                while (col < occupiedUntil.size() && occupiedUntil[col] > r) ++col;
                cell.row = r;
                cell.col = col;
                cell.rowspan = std::min(cell.rowspan, rowCount - r);
                const std::uint32_t end = std::min(kMaxColumns, col + cell.colspan);
                cell.colspan = end > col ? end - col : 0;
                if (occupiedUntil.size() < end) occupiedUntil.resize(end, 0);
                for (std::uint32_t c = col; c < end; ++c) occupiedUntil[c] = r + cell.rowspan;
                col = end;
            }
        }
        std::vector<std::uint64_t> heights(rowCount, 1);
        std::vector<std::uint64_t> widths(occupiedUntil.size(), 1);
        for (const bool spanning : {false, true}) {
            for (const auto& row : table.rows) {
                for (const TableCell& cell : row) {
                    if (cell.colspan == 0) continue;
                    if ((cell.colspan > 1) == spanning) grow(widths, cell.col, cell.colspan, blockWidth(cell));
                    if ((cell.rowspan > 1) == spanning) grow(heights, cell.row, cell.rowspan, blockHeight(cell));
                }
            }
        }
        table.rowStart = startsOf(heights, table.height);
        table.colStart = startsOf(widths, table.width);
    }

    static void grow(std::vector<std::uint64_t>& sizes, std::uint32_t first, std::uint32_t count,
                     std::uint64_t needed) {
        std::uint64_t have = 0;
        for (std::uint32_t i = first; i < first + count; ++i) have += sizes[i];
        if (needed > have) sizes[first + count - 1] += needed - have;
    }

    static std::vector<std::uint64_t> startsOf(const std::vector<std::uint64_t>& sizes, std::uint64_t& total) {
        std::vector<std::uint64_t> starts(sizes.size());
        total = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            starts[i] = total;
            total += sizes[i];
        }
        return starts;
    }

    // Hands on the cells of a measured table whose first place is at
    // `top`, `left` of the sheet; nested tables no deeper than the bound.
    void place(std::size_t index, std::uint64_t top, std::uint64_t left) {
        const Table& table = tables_[index];
        for (const auto& row : table.rows) {
            for (const TableCell& cell : row) {
                if (cell.colspan == 0) continue;
                std::uint64_t y = top + table.rowStart[cell.row];
                const std::uint64_t x = left + table.colStart[cell.col];
                for (const Segment& s : cell.segments) {
                    if (y >= kMaxRows || x >= kMaxColumns) break;
                    if (s.table == kNoTable) {
                        cells_.push_back({static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(x), s.text});
                        ++y;
                    } else {
                        place(s.table, y, x);
                        y += tables_[s.table].height;
                    }
                }
            }
        }
    }

    std::vector<Table> tables_;  // of the outermost table open, and those inside it
    std::vector<OpenTable> open_;
    std::size_t flattened_ = 0;  // tables open beyond the nesting bound
    VisibleText loose_;
    std::uint32_t nextRow_ = 0;
    std::vector<PlacedCell> cells_;
};

}  // namespace

std::vector<PlacedCell> layOutPage(std::string_view page) {
    PageLayout layout;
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
    return layout.finish();
}

}  // namespace sorvanek::xls::html
