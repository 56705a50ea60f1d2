#pragma once

#include <cstdint>
#include <string>

namespace sorvanek::search {

// Where the cell comparison takes its keyword from: the window's keyword box
// as it stands, which may change between two cells while the probe yields.
class KeywordSource {
public:
    virtual ~KeywordSource() = default;

    // The keyword as it stands now, UTF-8. The probe looks at it before
    // every cell comparison, so a source keeps a UTF-8 copy that it
    // refreshes whenever the text changes, rather than converting on each
    // call.
    virtual const std::string& keyword() const = 0;

    // Moves on whenever keyword() comes to return another text, so that the
    // probe need not read and compare the text before every cell. A window
    // that sees its keyword box being edited counts the edits; this default
    // compares the keyword with the one it saw at the last call.
    virtual std::uint64_t keywordRevision() const;

private:
    mutable std::string seenKeyword_;
    mutable std::uint64_t seenKeywordRevision_ = 0;
};

}  // namespace sorvanek::search
