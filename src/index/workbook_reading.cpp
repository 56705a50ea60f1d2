#include "index/workbook_reading.h"

#include <utility>

#include "search/cell_matcher.h"
#include "search/probe_window.h"
#include "search/workbook_examination.h"
#include "text/text_folder.h"

namespace sorvanek::index {

struct WorkbookReading::State {
    search::ProbeWindow window;  // the empty keyword: every non-empty cell matches
    search::CellMatcher matcher;
    std::unique_ptr<text::TextFolder> folder = text::makeTextFolder();
};

WorkbookReading::WorkbookReading(search::FileSystem& files) : files_(files), state_(std::make_unique<State>()) {}

WorkbookReading::~WorkbookReading() = default;

void WorkbookReading::read(const std::string& path, WorkbookRecord& record) {
    search::Examination examination;
    {
        const xls::Result<std::unique_ptr<search::FileContents>> contents = files_.loadFile(path);
        examination = search::examineWorkbook(path, contents, state_->window, state_->window, state_->matcher, true);
    }
    record.cells.clear();
    record.cells.reserve(examination.matches.size());
    for (search::CellMatch& match : examination.matches) {
        CellRecord cell{std::move(match.sheet), match.row, match.col, std::move(match.text), {}};
        state_->folder->fold(cell.text, cell.folded);
        record.cells.push_back(std::move(cell));
    }
    record.outcome = Outcome::Whole;
    record.reason.clear();
    record.partial = false;
    if (examination.fault) {
        const bool unreadable = examination.fault->kind == search::SearchFault::Kind::Unreadable;
        record.outcome = unreadable ? Outcome::Unreadable : Outcome::Workbook;
        record.reason = std::move(examination.fault->reason);
        // Read in part: a search that finds the keyword in what was read
        // says nothing of the rest.
        record.partial = !record.cells.empty();
    }
}

}  // namespace sorvanek::index
