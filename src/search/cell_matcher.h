#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/folded_needle.h"
#include "xls/cell.h"

namespace sorvanek::search {

// Tells whether a cell's value, as text, contains the keyword, doing as
// little work per cell as the answer allows: the keyword is folded only when
// its text changes, each shared string is tested once per workbook, and a
// number, date, logical or error value is turned into text only when its
// kind of text could hold the keyword at all.
class CellMatcher {
public:
    // Forgets what was learnt of the last workbook's shared strings.
    void beginWorkbook();

    // Whether `cell` contains `keyword`, the keyword box's text as it stands.
    bool matches(const xls::Cell& cell, const std::string& keyword);

private:
    enum class Answer : std::uint8_t { Unknown, No, Yes };

    void keywordChanged();
    bool kindCouldMatch(xls::CellKind kind) const;
    bool sharedStringMatches(const xls::Cell& cell);

    FoldedNeedle keyword_;
    bool numberCouldMatch_ = true;
    bool dateCouldMatch_ = true;
    bool booleanCouldMatch_ = true;
    bool errorCouldMatch_ = true;
    std::vector<Answer> sharedAnswers_;  // by shared-string index
    std::string text_;
};

}  // namespace sorvanek::search
