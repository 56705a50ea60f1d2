#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace sorvanek::app {

// What the console window needs of the platform's terminal: the POSIX one
// takes escape sequences and bytes; a Windows console takes UTF-16 and is
// erased with blanks.

// Writes UTF-8 text as the stream's kind wants it; false when it failed.
bool writeOut(std::FILE* stream, std::string_view text);

// Whether stderr shows the status line: a terminal or a console.
bool stderrIsTerminal();

// Whether stdout is a terminal or a console, which would act on control
// characters in what is written to it.
bool stdoutIsTerminal();

// The width of stderr's terminal in columns; 80 when it cannot be told.
std::size_t stderrColumns();

// What brings the cursor back to the start of an empty status line.
std::string eraseLine();

}  // namespace sorvanek::app
