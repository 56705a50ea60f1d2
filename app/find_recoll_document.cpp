/*
 * Turns a workbook into an HTML page for recoll, with the cell texts as lines of the body and the
 * worksheet names in a meta field. makeRecollDocument loads the file and lets readWorkbook drive a
 * DocumentWriter, which fills the caller's body string and gathers the names; htmlDocument then
 * wraps both. A workbook that cannot be loaded or read gives the same page with both left empty.
 */
#include "find_recoll_document.h"

#include <new>
#include <optional>
#include <string_view>

#include "text/text_folder.h"
#include "xls/workbook_file.h"
#include "xls/workbook_reader.h"

namespace sorvanek::app {
namespace {

// Quotes are escaped too, because the worksheet names end up inside a quoted attribute.
void appendHtmlEscaped(std::string_view text, std::string& out) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            // A cell's own line breaks stay inside its line: recoll's
            // phrase positions do not cross lines of one cell either way.
            case '\r':
            case '\n': out.push_back(' '); break;
            default: out.push_back(c); break;
        }
    }
}

// Lowers only A to Z in text before comparing bytes, so "Total" matches "total", while any other
// change made by folding counts as a difference.
bool sameAsAsciiLowerCase(std::string_view text, std::string_view folded) {
    if (text.size() != folded.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != folded[i]) return false;
    }
    return true;
}

// Serves one workbook: the names pile up over its sheets. It holds a reference to the body, which
// must outlive it.
class DocumentWriter final : public xls::CellSink {
public:
    explicit DocumentWriter(std::string& body) : body_(body) {}

    xls::Flow beginSheet(const xls::SheetInfo& sheet, const xls::UsedRange&) override {
        if (!sheetNames_.empty()) sheetNames_ += ", ";
        sheetNames_ += sheet.name;
        return xls::Flow::Continue;
    }

    xls::Flow cell(const xls::Cell& cell) override {
        // appendCellText adds to the string, so the previous cell's text must go first.
        text_.clear();
        xls::appendCellText(cell, text_);
        if (text_.empty()) return xls::Flow::Continue;
        appendHtmlEscaped(text_, body_);
        body_.push_back('\n');
        folder_.fold(text_, folded_);
        // The folded form gets a line of its own only when it differs by more than ASCII case. A
        // cell that folds from "Total" to "total" is therefore written once.
        if (!sameAsAsciiLowerCase(text_, folded_)) {
            appendHtmlEscaped(folded_, body_);
            body_.push_back('\n');
        }
        return xls::Flow::Continue;
    }

    xls::Flow endSheet(const xls::SheetInfo&) override { return xls::Flow::Continue; }

    const std::string& sheetNames() const { return sheetNames_; }

private:
    std::string& body_;
    std::string sheetNames_;
    std::string text_;
    std::string folded_;
    text::TextFolder folder_;
};

std::string htmlDocument(std::string_view sheetNames, std::string_view body) {
    // recoll takes the file name for the title of a page without one, and a
    // title's words answer plain queries: a dash gives it no words.
    std::string html =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html;charset=UTF-8\">"
        "<title>\xE2\x80\x94</title><meta name=\"sheets\" content=\"";
    appendHtmlEscaped(sheetNames, html);
    html += "\"></head><body><pre>\n";
    // The body goes in as it is, since DocumentWriter escaped it cell by cell; a second pass would
    // turn &lt; into &amp;lt;.
    html += body;
    html += "</pre></body></html>\n";
    return html;
}

}  // namespace

std::string makeRecollDocument(const std::string& path) {
    try {
        const xls::Result<xls::FileBytes> file = xls::loadWorkbookFile(path);
        if (file) {
            std::string body;
            DocumentWriter writer(body);
            // readWorkbook returns an error or nothing, so the negation means success. After an
            // error the partly filled body is dropped and the empty page below is returned.
            if (!xls::readWorkbook(file.value().bytes(), writer)) return htmlDocument(writer.sheetNames(), body);
        }
    } catch (const std::bad_alloc&) {
        // Too large to hold: as unreadable as a damaged file.
    }
    return htmlDocument({}, {});
}

}  // namespace sorvanek::app
