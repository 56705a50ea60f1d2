#include "search/workbook_examination.h"

#include <string_view>
#include <utility>

#include "search/file_system.h"
#include "search/workbook_probe.h"

namespace sorvanek::search {

namespace {

// The name of a file without its folder ("/" separates on Windows too).
std::string_view fileNameOf(std::string_view path) {
    const std::size_t separator = path.find_last_of(kPathSeparator == '/' ? "/" : "/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace

Examination examineWorkbook(const std::string& path, const xls::Result<std::unique_ptr<FileContents>>& contents,
                            const KeywordSource& keyword, ProbeTurns& turns, CellMatcher& matcher, bool everyMatch,
                            MatchOutlet* outlet, std::size_t batchBytes) {
    Examination examination;
    if (!contents) {
        // The loader also tells a file that is no workbook by its first
        // bytes: that one was read, and is no fault of access.
        const bool unreadable = contents.error().kind == xls::ErrorKind::CannotOpen;
        examination.fault = SearchFault{unreadable ? SearchFault::Kind::Unreadable : SearchFault::Kind::Workbook, path,
                                        contents.error().message()};
        return examination;
    }
    ProbeReport report = probeWorkbook(contents.value()->bytes(), keyword, turns, matcher, everyMatch,
                                       fileNameOf(path), outlet, batchBytes);
    const bool found = report.found();
    examination.matches = std::move(report.matches);
    examination.cutShort = report.cutShort;
    if (report.cutShort) return examination;
    if (report.error) {
        examination.fault = SearchFault{SearchFault::Kind::Workbook, path, report.error->message()};
    } else if (report.faults > 0 && (!found || everyMatch)) {
        // Part of what was not read may have held the keyword (or another
        // match): say that the workbook was searched in part.
        std::string reason = report.firstFault->message();
        if (report.faults > 1) reason += " (and " + std::to_string(report.faults - 1) + " more faults)";
        examination.fault = SearchFault{SearchFault::Kind::Workbook, path, std::move(reason)};
    }
    return examination;
}

}  // namespace sorvanek::search
