#pragma once

#include <string>
#include <unordered_map>

namespace sorvanek::index {

// Whether the user asking now could have come to a workbook as the live
// search does: every directory from the DIR of the search down to the
// workbook's own listable, and the file itself readable, by this process's
// own rights (readable_now_posix.cpp). A shared index thereby answers each
// user with what that user may open, and leaves out files gone since.
class ReadableNow {
public:
    // `root` is the DIR (ending in the separator), `directory` the
    // workbook's (at or below it), `path` the workbook's.
    bool workbook(const std::string& root, const std::string& directory, const std::string& path);

private:
    bool listable(const std::string& directory);

    std::unordered_map<std::string, bool> directories_;
};

}  // namespace sorvanek::index
