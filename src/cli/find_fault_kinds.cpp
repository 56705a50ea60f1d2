/*
 * Reduces each fault to a key, its message without the place and with the numbers masked, and
 * counts the faults that share one. add() searches the kinds from the front and appends a new one
 * at the end, which keeps them in order of arrival. lines() turns them into text and leaves the
 * counts as they are.
 */
#include "find_fault_kinds.h"

#include <string_view>

namespace sorvanek::app {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexLetter(char c) { return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'x'; }

// What is wrong, without where: the text after the place ("sheet 2, record
// 0x00FD at 0x1A2B: ") with each number in it as "#".
std::string kindOf(const xls::Error& error) {
    const std::string_view context = error.context;
    const std::size_t colon = context.rfind(": ");
    const std::string_view what = colon == std::string_view::npos ? context : context.substr(colon + 2);
    // message() has to end with the context: that many characters are cut off its end, and the
    // part after the place is put back with its numbers masked.
    std::string key(error.message().substr(0, error.message().size() - context.size()));
    bool inNumber = false;
    for (const char c : what) {
        // A hex letter counts only once a digit has begun the number: "0x00FD" becomes a single
        // "#", while the "f" of "of" is kept.
        const bool partOfNumber = isDigit(c) || (inNumber && isHexLetter(c));
        if (partOfNumber && !inNumber) key.push_back('#');
        if (!partOfNumber) key.push_back(c);
        inNumber = partOfNumber;
    }
    return key;
}

}  // namespace

void FaultKinds::add(const xls::Error& error) {
    std::string key = kindOf(error);
    for (Kind& kind : kinds_) {
        if (kind.key == key) {
            ++kind.more;
            return;
        }
    }
    kinds_.push_back(Kind{std::move(key), error.message(), 0});
}

std::vector<std::string> FaultKinds::lines() const {
    std::vector<std::string> lines;
    for (const Kind& kind : kinds_) {
        std::string line = kind.first;
        if (kind.more > 0) line += " (and " + std::to_string(kind.more) + " more like it)";
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace sorvanek::app
