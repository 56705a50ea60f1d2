#pragma once

#include <string>
#include <vector>

#include "search/match_outlet.h"
#include "search/search_events.h"

namespace sorvanek::search {

// One workbook's matches on their way to the window as the run finds them:
// the first batch makes its result (appendResult), each later one goes to
// appendMatches, so that the window has them before the workbook is read to
// its end and nothing holds them all.
class ResultStream final : public MatchOutlet {
public:
    ResultStream(SearchEvents& events, std::string path) : events_(events), path_(std::move(path)) {}

    bool take(std::vector<CellMatch>& batch) override;
    const std::string& path() const { return path_; }

private:
    SearchEvents& events_;
    std::string path_;
    bool begun_ = false;
};

}  // namespace sorvanek::search
