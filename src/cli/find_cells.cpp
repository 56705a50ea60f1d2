#include "find_cells.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "find_exit_status.h"
#include "find_fault_kinds.h"
#include "find_messages.h"
#include "find_records.h"
#include "find_terminal.h"
#include "search/file_system.h"
#include "sorvanek/xls/workbook_reader.h"

namespace sorvanek::app {
namespace {

// stdout through one large buffer: a workbook of a million cells must not
// cost a million writes.
class Output {
public:
    Output() = default;
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output() { flush(); }

    std::string& buffer() { return buffer_; }

    void recordDone() {
        if (buffer_.size() >= kFlushAt) flush();
    }

    void flush() {
        if (!buffer_.empty() && !writeOut(stdout, buffer_) && error_ == 0) error_ = errno != 0 ? errno : EIO;
        buffer_.clear();
    }

    // True when every byte reached stdout.
    bool finish() {
        flush();
        if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && error_ == 0) error_ = errno != 0 ? errno : EIO;
        return error_ == 0;
    }

    int error() const { return error_; }

private:
    static constexpr std::size_t kFlushAt = std::size_t{1} << 16;
    std::string buffer_;
    int error_ = 0;
};

// One record per cell with text: [PATH<TAB>]SHEET<TAB>REF<TAB>TEXT.
class CellPrinter final : public xls::CellSink {
public:
    CellPrinter(Output& out, const std::string& path, bool showPath, const RecordStyle& style)
        : out_(out), path_(path), showPath_(showPath), style_(style) {}

    const FaultKinds& faults() const { return faults_; }

    xls::Flow beginSheet(const xls::SheetInfo& sheet, const xls::UsedRange&) override {
        sheet_ = sheet.name;
        return xls::Flow::Continue;
    }

    xls::Flow cell(const xls::Cell& cell) override {
        text_.clear();
        xls::appendCellText(cell, text_);
        if (text_.empty()) return xls::Flow::Continue;
        appendCellRecord(path_, showPath_, sheet_, cell.row, cell.col, text_, style_, out_.buffer());
        out_.recordDone();
        return xls::Flow::Continue;
    }

    void fault(const xls::Error& error) override { faults_.add(error); }

private:
    Output& out_;
    const std::string& path_;
    const bool showPath_;
    const RecordStyle& style_;
    std::string sheet_;
    std::string text_;
    FaultKinds faults_;
};

// The name of a file without its folder: HTML and text workbooks name their
// one worksheet after it.
std::string_view fileNameOf(std::string_view path) {
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("/\\");
#else
    const std::size_t slash = path.rfind('/');
#endif
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

enum class CellsRead : std::uint8_t { Whole, NotWhole, Unopenable };

// Prints one workbook's cells, and says how far it could be read. Read
// through the file system the search reads through, so that a path of any
// length opens.
CellsRead printCells(search::FileSystem& files, Output& out, const std::string& path, bool showPath,
                     const RecordStyle& style, bool quiet) {
    const xls::Result<std::unique_ptr<search::FileContents>> file = files.loadFile(path);
    if (!file) {
        if (!quiet) {
            out.flush();
            sayProblem(path, file.error().message());
        }
        return file.error().kind == xls::ErrorKind::CannotOpen ? CellsRead::Unopenable : CellsRead::NotWhole;
    }
    CellPrinter printer(out, path, showPath, style);
    const std::optional<xls::Error> error = xls::readWorkbook(file.value()->bytes(), printer, fileNameOf(path));
    // What was printed of this file comes before what is said of it.
    if (!quiet && (error || !printer.faults().empty())) {
        out.flush();
        for (const std::string& line : printer.faults().lines()) sayProblem(path, line);
        if (error) sayProblem(path, error->message());
    }
    return !error && printer.faults().empty() ? CellsRead::Whole : CellsRead::NotWhole;
}

}  // namespace

int runCellsCommand(const FindOptions& options) {
    Output out;
    const bool showPath = options.withFilename || options.operands.size() > 1;
    const RecordStyle style{options.json, options.null, stdoutIsTerminal()};
    bool allRead = true;
    bool unopenable = false;  // a file that cannot be opened fails the run, as in the search
    const std::unique_ptr<search::FileSystem> files = search::makePlatformFileSystem();
    for (const std::string& path : options.operands) {
        const CellsRead read = printCells(*files, out, path, showPath, style, options.noMessages);
        if (read != CellsRead::Whole) allRead = false;
        if (read == CellsRead::Unopenable) unopenable = true;
    }
    if (!out.finish()) {
        say(std::string("cannot write the output: ") + std::strerror(out.error()));
        return kTrouble;
    }
    if (unopenable) return kTrouble;
    return allRead ? kFound : kNothingFound;
}

}  // namespace sorvanek::app
