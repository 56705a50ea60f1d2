/*
 * Turns the process's single wide command line into UTF-8 strings and an argv-style array of
 * pointers into them. The splitter works on UTF-16 units and converts an argument only when it is
 * complete, so a surrogate pair is never cut in two.
 */
#include "find_arguments_windows.h"

#include <windows.h>

#include "text/wide_text_windows.h"

namespace sorvanek::app {

namespace {

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::vector<std::string> splitCommandLine(std::wstring_view line) {
    std::vector<std::string> arguments;
    std::size_t at = 0;

    // The program name: quotes group, nothing is escaped.
    std::wstring current;
    bool quoted = false;
    while (at < line.size() && (quoted || !isBlank(line[at]))) {
        if (line[at] == L'"') {
            quoted = !quoted;
        } else {
            current.push_back(line[at]);
        }
        ++at;
    }
    // Added even when empty, so the result has at least one element, also for an empty line.
    arguments.push_back(text::utf8FromWide(current));

    // Every pass consumes at least one character, so the loops end.
    while (true) {
        while (at < line.size() && isBlank(line[at])) ++at;
        if (at >= line.size()) break;
        current.clear();
        quoted = false;
        while (at < line.size() && (quoted || !isBlank(line[at]))) {
            if (line[at] == L'\\') {
                std::size_t backslashes = 0;
                while (at < line.size() && line[at] == L'\\') {
                    ++backslashes;
                    ++at;
                }
                if (at < line.size() && line[at] == L'"') {
                    current.append(backslashes / 2, L'\\');
                    // Three backslashes and a quote give one backslash and a literal quote,
                    // consumed here. After two, the quote stays unread, and the next pass takes it
                    // as grouping.
                    if (backslashes % 2 == 1) {
                        current.push_back(L'"');
                        ++at;
                    }
                } else {
                    current.append(backslashes, L'\\');
                }
            } else if (line[at] == L'"') {
                // Both quotes are consumed and the group stays open: "a""b" gives a"b.
                if (quoted && at + 1 < line.size() && line[at + 1] == L'"') {
                    current.push_back(L'"');
                    at += 2;
                } else {
                    quoted = !quoted;
                    ++at;
                }
            } else {
                current.push_back(line[at]);
                ++at;
            }
        }
        // Added even when empty: a bare "" is an argument of no characters.
        arguments.push_back(text::utf8FromWide(current));
    }
    return arguments;
}

Utf8Arguments::Utf8Arguments() : texts_(splitCommandLine(GetCommandLineW())) {
    // The pointers lead into the strings of texts_, which must be complete before the first is
    // taken: a later growth could move them.
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
}

}  // namespace sorvanek::app
