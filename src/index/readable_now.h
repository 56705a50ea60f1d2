#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "search/search_window.h"

namespace sorvanek::index {

// Whether the user asking now would come to a workbook as the live search
// does, by this process's own rights (readable_now_posix.cpp): every
// directory from the DIR of the search down to the workbook's listable, the
// file itself readable. A shared index so answers each user with what that
// user may open, and leaves out files gone since.
class ReadableNow {
public:
    enum class Answer : std::uint8_t {
        Readable,
        Gone,       // not there any more: the search would not meet it
        Unlisted,   // a directory on the way could not be listed: the search would not meet it; `fault` says so
        Unreadable, // met, but the search could not open it: `fault` says so
    };

    // `root` is the DIR (ending in the separator), `directory` the
    // workbook's (at or below it), `path` the workbook's. A fault is given
    // as the search gives it, a directory's only the first time.
    Answer workbook(const std::string& root, const std::string& directory, const std::string& path,
                    std::optional<search::SearchFault>& fault);

private:
    // errno of the listing's refusal, 0 when the directory can be listed.
    int listable(const std::string& directory);

    std::unordered_map<std::string, int> directories_;
    std::unordered_set<std::string> told_;
};

}  // namespace sorvanek::index
