#include "find_recoll_document.h"

#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_set>

#include "search/file_system.h"
#include "sorvanek/xls/workbook_reader.h"
#include "text/ascii.h"
#include "text/text_folder.h"
#include "text/utf8.h"

namespace sorvanek::app {
namespace {

// The characters that recoll's word splitter indexes one by one instead of
// as words (cjkngramlen = 1 in the configuration): Hangul, kana and
// ideographs, full-width letters and digits. The punctuation of those blocks
// is not among them: it separates, as a space does.
bool indexedOneByOne(char32_t c) {
    if (c >= 0xFF00 && c <= 0xFFEF) {
        return (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A) ||
               (c >= 0xFF66 && c <= 0xFFDC);
    }
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3040 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// What recoll needs to see in a line so that a query matches it as the
// search matches the text. recoll asks for Chinese text as a phrase of its
// characters, and neither spaces nor punctuation take a position ("翡翠 湾"
// would answer 翡翠湾, which the search does not); a line break right after
// such a character does, but swallows the next word ("合计\n7306" loses the
// number). A line break and a space after each such character followed by
// any other end the phrase and keep the next word whole; the text's own line
// breaks become spaces.
void appendForRecoll(std::string_view text, std::string& out) {
    bool afterOneByOne = false;
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        std::size_t length = text::decodeUtf8(text, at, c);
        if (length == 0) {
            length = 1;
            c = 0xFFFD;
        }
        const bool oneByOne = indexedOneByOne(c);
        if (afterOneByOne && !oneByOne) out += "\n ";
        afterOneByOne = oneByOne;
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\r':
            case '\n': out.push_back(' '); break;
            default: out.append(text.substr(at, length)); break;
        }
        at += length;
    }
}

bool sameAsAsciiLowerCase(std::string_view text, std::string_view folded) {
    if (text.size() != folded.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text::lowerAscii(text[i]) != folded[i]) return false;
    }
    return true;
}

class DocumentWriter final : public xls::CellSink {
public:
    explicit DocumentWriter(std::string& body) : body_(body) {}

    xls::Flow beginSheet(const xls::SheetInfo& sheet, const xls::UsedRange&) override {
        if (!sheetNames_.empty()) sheetNames_ += ", ";
        sheetNames_ += sheet.name;
        return xls::Flow::Continue;
    }

    xls::Flow cell(const xls::Cell& cell) override {
        text_.clear();
        xls::appendCellText(cell, text_);
        // Whether a workbook holds a word is all that the index answers, so a
        // text that its cells repeat is indexed once: most workbooks repeat
        // names, cities and products row after row.
        if (text_.empty() || !seen_.insert(text_).second) return xls::Flow::Continue;
        appendLine(text_);
        folder_->fold(text_, folded_);
        if (!sameAsAsciiLowerCase(text_, folded_)) appendLine(folded_);
        return xls::Flow::Continue;
    }

    const std::string& sheetNames() const { return sheetNames_; }

private:
    // Each line starts with a space: a line break after a Chinese character
    // at the end of the line before must not swallow its first word.
    void appendLine(std::string_view text) {
        body_.push_back(' ');
        appendForRecoll(text, body_);
        body_.push_back('\n');
    }

    std::string& body_;
    std::string sheetNames_;
    std::string text_;
    std::string folded_;
    std::unordered_set<std::string> seen_;
    std::unique_ptr<text::TextFolder> folder_ = text::makeTextFolder();
};

std::string htmlDocument(std::string_view sheetNames, std::string_view body) {
    // recoll takes the file name for the title of a page without one, and a
    // title's words answer plain queries: a dash gives it no words.
    std::string html =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html;charset=UTF-8\">"
        "<title>\xE2\x80\x94</title><meta name=\"sheets\" content=\"";
    appendForRecoll(sheetNames, html);
    html += "\"></head><body><pre>\n";
    html += body;
    html += "</pre></body></html>\n";
    return html;
}

}  // namespace

RecollDocument makeRecollDocument(search::FileSystem& files, const std::string& path) {
    try {
        const xls::Result<std::unique_ptr<search::FileContents>> file = files.loadFile(path);
        if (!file) return {{}, file.error()};
        std::string body;
        DocumentWriter writer(body);
        std::optional<xls::Error> error = xls::readWorkbook(file.value()->bytes(), writer);
        // The cells read before a fault stopped the reader are indexed, as
        // the search finds a keyword among them.
        if (error && body.empty()) return {{}, std::move(error)};
        return {htmlDocument(writer.sheetNames(), body), std::move(error)};
    } catch (const std::bad_alloc&) {
        return {{}, xls::makeError(xls::ErrorKind::OutOfMemory, {})};
    }
}

}  // namespace sorvanek::app
