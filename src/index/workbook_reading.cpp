/*
 * Turns one workbook into a record for the index. The examination runs with an empty keyword, so
 * its matches are all the non-empty cells it read; these become a list of sheets, a list of
 * distinct texts and cells that refer to both by number. A fault sets the outcome and reason but
 * keeps the cells read before it.
 */
#include "index/workbook_reading.h"

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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
        // The file's contents are released at the end of this block, before the record is built.
        const xls::Result<std::unique_ptr<search::FileContents>> contents = files_.loadFile(path);
        examination = search::examineWorkbook(path, contents, state_->window, state_->window, state_->matcher, true);
    }
    record.sheets.clear();
    record.texts.clear();
    record.cells.clear();
    record.cells.reserve(examination.matches.size());
    // Each text once: the views point into the matches, which stay put
    // until every cell has its place among the texts.
    std::unordered_map<std::string_view, std::uint32_t> places;
    // The match where each text first occurs; its position here is the text's number. Texts A, B,
    // A give firsts 0, 1 and cells with texts 0, 1, 0.
    std::vector<std::size_t> firsts;
    for (std::size_t at = 0; at < examination.matches.size(); ++at) {
        const search::CellMatch& match = examination.matches[at];
        // Compared with the last sheet only, which relies on matches coming sheet by sheet.
        if (record.sheets.empty() || record.sheets.back() != match.sheet) record.sheets.push_back(match.sheet);
        const auto [place, added] = places.try_emplace(match.text, static_cast<std::uint32_t>(firsts.size()));
        if (added) firsts.push_back(at);
        record.cells.push_back(ReadCell{static_cast<std::uint32_t>(record.sheets.size() - 1), match.row, match.col, place->second});
    }
    // The keys view texts that are moved away below.
    places.clear();
    record.texts.reserve(firsts.size());
    for (const std::size_t at : firsts) {
        // Each index in firsts occurs once, so no text is moved twice.
        ReadText text{std::move(examination.matches[at].text), {}, {}};
        state_->folder->fold(text.text, text.folded);
        // Taken from the text as read, not from its folded form.
        text.digest = digestOf(text.text);
        record.texts.push_back(std::move(text));
    }
    // Set anew each time, as the record may still hold an earlier workbook's result.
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
