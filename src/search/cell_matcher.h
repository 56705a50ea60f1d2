#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/keyword_source.h"
#include "text/folded_needle.h"
#include "sorvanek/xls/cell.h"

namespace sorvanek::search {

// Tells whether a cell's value, as text, contains the keyword, doing as
// little work per cell as the answer allows: the keyword is folded only when
// its text changes, each shared string is tested once per workbook, and a
// number, date, logical or error value is turned into text only when its
// kind of text could hold the keyword at all.
class CellMatcher {
public:
    // Forgets what was learnt of the last workbook's shared strings, and
    // which keyword was followed.
    void beginWorkbook();

    // Takes the keyword of `source` (the window) as it stands, reading its
    // text only when its revision has moved since the last call of this
    // workbook. Inline, as the probe calls it for every cell.
    void followKeyword(const KeywordSource& source) {
        const std::uint64_t revision = source.keywordRevision();
        if (keywordFollowed_ && revision == keywordRevision_) return;
        keywordFollowed_ = true;
        keywordRevision_ = revision;
        takeKeyword(source.keyword());
    }

    // Whether `cell` contains the keyword last taken.
    bool matches(const xls::Cell& cell);

    // The kinds of value whose text could hold the keyword last taken.
    xls::CellKinds kindsThatCouldMatch() const;

    // Takes `keyword` as the keyword, then as above.
    bool matches(const xls::Cell& cell, const std::string& keyword);

private:
    enum class Answer : std::uint8_t { Unknown, No, Yes };

    void takeKeyword(const std::string& keyword);
    bool kindCouldMatch(xls::CellKind kind) const;
    bool sharedStringMatches(const xls::Cell& cell);
    void takeDecimalKeyword(const std::string& folded);
    bool wholePartCouldMatch(double value) const;

    text::FoldedNeedle keyword_;
    bool keywordFollowed_ = false;
    std::uint64_t keywordRevision_ = 0;
    bool numberCouldMatch_ = true;
    bool dateCouldMatch_ = true;
    bool calendarDateCouldMatch_ = true;
    bool integerCouldMatch_ = true;
    bool booleanCouldMatch_ = true;
    bool errorCouldMatch_ = true;
    std::uint64_t wholeModulus_ = 0;  // 10^digits before the point of a decimal keyword; 0 for another keyword
    std::uint64_t wholeTail_ = 0;     // those digits as a number
    std::vector<Answer> sharedAnswers_;  // by shared-string index
    std::string text_;
};

}  // namespace sorvanek::search
