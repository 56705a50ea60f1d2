#include "find_cells.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "sorvanek/xls/workbook_file.h"
#include "sorvanek/xls/workbook_reader.h"

namespace sorvanek::app {
namespace {

constexpr std::string_view kUsage = "usage: sorvanek-find --cells FILE...\n";

// stdout through one large buffer: a workbook of a million cells must not
// cost a million writes.
class Output {
public:
    Output() = default;
    // A copy would hold the same pending bytes and write them a second time.
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() { flush(); }

    std::string& buffer() { return buffer_; }

    void lineDone() {
        if (buffer_.size() >= kFlushAt) flush();
    }

    void flush() {
        if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size()) failed_ = true;
        buffer_.clear();
    }

    // True when every byte reached stdout.
    bool finish() {
        flush();
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) failed_ = true;
        return !failed_;
    }

private:
    static constexpr std::size_t kFlushAt = std::size_t{1} << 16;
    std::string buffer_;
    bool failed_ = false;
};

// Column letters of the A1 style: A..Z, AA..ZZ, AAA.., for any 32-bit column.
void appendColumnLetters(std::uint32_t col, std::string& out) {
    char letters[8];
    std::size_t count = 0;
    std::uint64_t rest = std::uint64_t{col} + 1;
    while (rest > 0) {
        const std::uint64_t digit = (rest - 1) % 26;
        letters[count++] = static_cast<char>('A' + digit);
        rest = (rest - 1) / 26;
    }
    while (count > 0) out.push_back(letters[--count]);
}

void appendReference(std::uint32_t row, std::uint32_t col, std::string& out) {
    appendColumnLetters(col, out);
    out += std::to_string(std::uint64_t{row} + 1);
}

// Backslash, tab, CR and LF written so that one cell stays one line.
void appendEscaped(std::string_view text, std::string& out) {
    for (const char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out.push_back(c); break;
        }
    }
}

// One line per cell with text: [PATH<TAB>]SHEET<TAB>REF<TAB>TEXT.
class CellPrinter final : public xls::CellSink {
public:
    CellPrinter(Output& out, std::string filePrefix) : out_(out), filePrefix_(std::move(filePrefix)) {}

    xls::Flow beginSheet(const xls::SheetInfo& sheet, const xls::UsedRange&) override {
        linePrefix_ = filePrefix_;
        // Excel refuses control characters in sheet names, other writers may
        // not: escaped, a name can never break the line.
        appendEscaped(sheet.name, linePrefix_);
        linePrefix_.push_back('\t');
        return xls::Flow::Continue;
    }

    xls::Flow cell(const xls::Cell& cell) override {
        text_.clear();
        xls::appendCellText(cell, text_);
        if (text_.empty()) return xls::Flow::Continue;
        std::string& line = out_.buffer();
        line += linePrefix_;
        appendReference(cell.row, cell.col, line);
        line.push_back('\t');
        appendEscaped(text_, line);
        line.push_back('\n');
        out_.lineDone();
        return xls::Flow::Continue;
    }

private:
    Output& out_;
    std::string filePrefix_;
    std::string linePrefix_;
    std::string text_;
};

void reportFailure(Output& out, const std::string& path, const xls::Error& error) {
    // What was printed of this file comes before its error line.
    out.flush();
    std::fflush(stdout);
    std::fprintf(stderr, "sorvanek-find: %s: %s\n", path.c_str(), error.message().c_str());
}

// The name of a file without its folder: HTML and text workbooks name their
// one worksheet after it.
std::string_view fileNameOf(std::string_view path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\");
#else
    const std::size_t slash = path.rfind('/');
#endif
    // A path without a separator is returned whole; a/b.xls gives b.xls.
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Prints one workbook's cells; false when it cannot be examined.
bool printCells(Output& out, const std::string& path, bool withPath) {
    const xls::Result<xls::FileBytes> file = xls::loadWorkbookFile(path);
    if (!file) {
        reportFailure(out, path, file.error());
        return false;
    }
    CellPrinter printer(out, withPath ? path + '\t' : std::string());
    if (const std::optional<xls::Error> error = xls::readWorkbook(file.value().bytes(), printer, fileNameOf(path))) {
        reportFailure(out, path, *error);
        return false;
    }
    return true;
}

}  // namespace

int runCellsCommand(int argc, char** argv) {
    int first = 0;
    if (first < argc && std::string_view(argv[first]) == "--") {
        ++first;
    } else if (first < argc && argv[first][0] == '-' && argv[first][1] != '\0') {
        std::fprintf(stderr, "sorvanek-find: unknown option %s\n%.*s", argv[first], static_cast<int>(kUsage.size()),
                     kUsage.data());
        return 2;
    }
    if (first >= argc) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
        return 2;
    }

    Output out;
    const bool withPath = argc - first > 1;
    bool allExamined = true;
    for (int i = first; i < argc; ++i) {
        if (!printCells(out, argv[i], withPath)) allExamined = false;
    }
    if (!out.finish()) {
        std::fputs("sorvanek-find: cannot write the output\n", stderr);
        return 1;
    }
    return allExamined ? 0 : 1;
}

}  // namespace sorvanek::app
