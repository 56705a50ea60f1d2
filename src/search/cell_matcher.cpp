#include "search/cell_matcher.h"

#include <cmath>
#include <string_view>

#include "sorvanek/xls/cell.h"

namespace sorvanek::search {

namespace {

// Every character that the folded text of a value of each kind can hold, as
// xls::appendCellText writes them: numbers as %.15G (an exponent "E+"/"E-";
// INF and NAN for values that no spreadsheet stores but a file may), dates
// as y/m/d h:mm:ss or, out of the calendar's range, as numbers; True and
// False; the error texts. A folded keyword with any other character cannot
// be contained in such a text, so the value need not be turned into text.
constexpr std::string_view kNumberCharacters = "0123456789+-.einfa";
constexpr std::string_view kDateCharacters = "0123456789+-.einfa/: ";
constexpr std::string_view kIntegerCharacters = "0123456789-";
constexpr std::string_view kCalendarCharacters = "0123456789/: ";  // of a date within the calendar
constexpr std::string_view kBooleanCharacters = "truefals";
constexpr std::string_view kErrorCharacters = "#null!div/0valuerefnam?";

bool onlyCharactersOf(std::string_view text, std::string_view alphabet) {
    return text.find_first_not_of(alphabet) == std::string_view::npos;
}

// A number of magnitude in [10^-4, 10^15) is written without an exponent,
// its whole part in full: that of its magnitude, or one more where the
// fraction rounds up to the next integer.
constexpr double kPlainFrom = 1e-4;
constexpr double kPlainBelow = 1e15;
constexpr std::size_t kLongestWholeDigits = 15;

// Shared strings are remembered by index up to this many; a workbook that
// refers to more (far beyond real ones) has its later strings tested per cell.
constexpr std::uint32_t kRememberedSharedStrings = std::uint32_t{1} << 24;

}  // namespace

void CellMatcher::beginWorkbook() {
    sharedAnswers_.clear();
    keywordFollowed_ = false;
}

void CellMatcher::takeKeyword(const std::string& keyword) {
    if (!keyword_.update(keyword)) return;
    const std::string& folded = keyword_.folded();
    numberCouldMatch_ = onlyCharactersOf(folded, kNumberCharacters);
    dateCouldMatch_ = onlyCharactersOf(folded, kDateCharacters);
    calendarDateCouldMatch_ = onlyCharactersOf(folded, kCalendarCharacters);
    integerCouldMatch_ = onlyCharactersOf(folded, kIntegerCharacters);
    booleanCouldMatch_ = onlyCharactersOf(folded, kBooleanCharacters);
    errorCouldMatch_ = onlyCharactersOf(folded, kErrorCharacters);
    takeDecimalKeyword(folded);
    sharedAnswers_.clear();
}

bool CellMatcher::kindCouldMatch(xls::CellKind kind) const {
    switch (kind) {
        case xls::CellKind::Text: return true;
        case xls::CellKind::Number: return numberCouldMatch_;
        case xls::CellKind::Date: return dateCouldMatch_;
        case xls::CellKind::Boolean: return booleanCouldMatch_;
        case xls::CellKind::Error: return errorCouldMatch_;
    }
    return true;
}

// A keyword of digits, a point and digits ("7306.25") is found in a number
// written without an exponent only at its point: the digits before it must
// end the number's whole part.
void CellMatcher::takeDecimalKeyword(const std::string& folded) {
    wholeModulus_ = 0;
    const std::size_t point = folded.find('.');
    if (point == std::string::npos || point == 0 || point > kLongestWholeDigits) return;
    if (!onlyCharactersOf(std::string_view(folded).substr(0, point), "0123456789")) return;
    if (!onlyCharactersOf(std::string_view(folded).substr(point + 1), "0123456789")) return;
    std::uint64_t modulus = 1;
    std::uint64_t tail = 0;
    for (std::size_t i = 0; i < point; ++i) {
        modulus *= 10;
        tail = tail * 10 + static_cast<std::uint64_t>(folded[i] - '0');
    }
    wholeModulus_ = modulus;
    wholeTail_ = tail;
}

// False only where the text of `value` cannot hold the decimal keyword.
bool CellMatcher::wholePartCouldMatch(double value) const {
    if (wholeModulus_ == 0) return true;
    const double magnitude = std::fabs(value);
    if (!(magnitude >= kPlainFrom && magnitude < kPlainBelow)) return true;
    const auto whole = static_cast<std::uint64_t>(magnitude);
    return whole % wholeModulus_ == wholeTail_ || (whole + 1) % wholeModulus_ == wholeTail_;
}

xls::CellKinds CellMatcher::kindsThatCouldMatch() const {
    xls::CellKinds kinds = xls::kindBit(xls::CellKind::Text);
    if (numberCouldMatch_) kinds |= xls::kindBit(xls::CellKind::Number);
    if (dateCouldMatch_) kinds |= xls::kindBit(xls::CellKind::Date);
    if (booleanCouldMatch_) kinds |= xls::kindBit(xls::CellKind::Boolean);
    if (errorCouldMatch_) kinds |= xls::kindBit(xls::CellKind::Error);
    return kinds;
}

bool CellMatcher::sharedStringMatches(const xls::Cell& cell) {
    const std::uint32_t index = cell.sharedString;
    if (index >= kRememberedSharedStrings) return keyword_.isContainedIn(cell.text);
    if (index >= sharedAnswers_.size()) sharedAnswers_.resize(std::size_t{index} + 1, Answer::Unknown);
    Answer& answer = sharedAnswers_[index];
    if (answer == Answer::Unknown) answer = keyword_.isContainedIn(cell.text) ? Answer::Yes : Answer::No;
    return answer == Answer::Yes;
}

bool CellMatcher::matches(const xls::Cell& cell, const std::string& keyword) {
    keywordFollowed_ = false;
    takeKeyword(keyword);
    return matches(cell);
}

bool CellMatcher::matches(const xls::Cell& cell) {
    if (!kindCouldMatch(cell.kind)) return false;
    if (cell.kind == xls::CellKind::Text) {
        if (cell.sharedString != xls::kNoSharedString) return sharedStringMatches(cell);
        return keyword_.isContainedIn(cell.text);
    }
    // A keyword with another character than digits and "-" cannot be in the
    // text of a number written as an integer.
    if (cell.kind == xls::CellKind::Number && !integerCouldMatch_ && xls::isWrittenAsInteger(cell.number)) return false;
    // A keyword with a character that no calendar date's text holds (".",
    // "e") can be in a date cell's text only where the serial names no date
    // and is written as a number.
    if (cell.kind == xls::CellKind::Date && !calendarDateCouldMatch_ && xls::namesDate(cell.number, cell.date1904)) {
        return false;
    }
    // A decimal keyword has a point, which no calendar date's text holds: a
    // date cell that comes this far is written as a number too.
    if ((cell.kind == xls::CellKind::Number || cell.kind == xls::CellKind::Date) && !wholePartCouldMatch(cell.number)) {
        return false;
    }
    text_.clear();
    xls::appendCellText(cell, text_);
    return keyword_.isContainedInAscii(text_);
}

}  // namespace sorvanek::search
