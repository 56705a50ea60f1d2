#include "search/workbook_examination.h"

#include <utility>

#include "search/workbook_probe.h"

namespace sorvanek::search {

Examination examineWorkbook(const std::string& path, const xls::Result<std::unique_ptr<FileContents>>& contents,
                            SearchWindow& window, CellMatcher& matcher, bool everyMatch) {
    Examination examination;
    if (!contents) {
        examination.fault = SearchFault{SearchFault::Kind::Unreadable, path, contents.error().message()};
        return examination;
    }
    ProbeReport report = probeWorkbook(contents.value()->bytes(), window, matcher, everyMatch);
    examination.matches = std::move(report.matches);
    if (report.error) {
        examination.fault = SearchFault{SearchFault::Kind::Workbook, path, report.error->message()};
    } else if (report.faults > 0 && (examination.matches.empty() || everyMatch)) {
        // Part of what was not read may have held the keyword (or another
        // match): say that the workbook was searched in part.
        std::string reason = report.firstFault->message();
        if (report.faults > 1) reason += " (and " + std::to_string(report.faults - 1) + " more faults)";
        examination.fault = SearchFault{SearchFault::Kind::Workbook, path, std::move(reason)};
    }
    return examination;
}

}  // namespace sorvanek::search
