#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvanek::app {

// How sorvanek-find writes what it found: a record is a path alone (a
// result of the search) or a cell, PATH<TAB>SHEET<TAB>REF<TAB>TEXT with the
// path left out where it is not shown; with --json a JSON object instead.
// A record ends with a newline, or with NUL under -0.
struct RecordStyle {
    bool json = false;
    bool null = false;
    // stdout is a terminal: control characters, and bytes that are no
    // UTF-8, are shown as escapes rather than sent to it to act on.
    bool terminal = false;
};

void appendPathRecord(std::string_view path, const RecordStyle& style, std::string& out);

// The path is left out unless `showPath` (but for JSON, which always names it).
void appendCellRecord(std::string_view path, bool showPath, std::string_view sheet, std::uint32_t row, std::uint32_t col,
                      std::string_view text, const RecordStyle& style, std::string& out);

// The escapes, one text each:
// A field of a cell record: backslash, tab, CR and LF as \\, \t, \r and \n,
// so that one record stays one line of its fields; on a terminal, as below.
void appendField(std::string_view text, bool terminal, std::string& out);
// Text for a terminal, as ls shows names: \t, \r, \n and the other control
// characters (C0, DEL, C1) and bytes that are no UTF-8 as backslash escapes
// (\033 for ESC, octal), a backslash doubled where it is no path separator.
void appendForTerminal(std::string_view text, std::string& out);
// A JSON string with its quotes. Control characters, DEL and C1 as \u
// escapes; a byte that is no part of valid UTF-8 as \udc80 to \udcff (its
// value plus 0xDC00, the form of Python's "surrogateescape"), which no
// valid text can hold, so the original bytes can always be had back.
void appendJsonString(std::string_view text, std::string& out);

}  // namespace sorvanek::app
