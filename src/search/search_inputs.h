#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "search/keyword_source.h"

namespace sorvanek::search {

// What a run searches for and where, as the host's controls hold it now.
// Texts are UTF-8; paths are the platform's narrow paths (bytes on POSIX).
// The engine reads every input at each use, never keeping a copy, so edits
// made while it yields take effect at the next read.
class SearchInputs : public KeywordSource {
public:
    // txtKey is the keyword (KeywordSource); txtFileName as it stands now.
    virtual const std::string& nameFilter() const = 0;
    virtual bool recursive() const = 0;  // ChkSubDir ticked

    // The scope list (List2), read live and by position.
    virtual std::size_t scopeCount() const = 0;
    // The entry at `position`; nothing once the list has shrunk below it.
    virtual std::optional<std::string> scopeEntry(std::size_t position) const = 0;

    // Whether each result is to carry every matching cell of its workbook
    // rather than the first: the workbook is then read to its end.
    virtual bool wantsEveryMatch() const { return false; }
};

}  // namespace sorvanek::search
