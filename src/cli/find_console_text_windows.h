#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace sorvanek::app {

// Text for a Windows console. Programs write UTF-8 bytes, which a pipe or a
// file takes as they are; a console shows bytes in its own code page (936 on
// a Chinese system, 437 or 850 elsewhere) and would garble them, so a stream
// that is a console gets the text as UTF-16 through WriteConsoleW instead.

// Whether `stream` (stdout or stderr) is a console window.
bool isConsole(std::FILE* stream);

// Gives stdout a buffer when it is no console, before anything is written to
// it. The C runtime leaves a character device (NUL, a serial port) without
// one, and then writes to it a byte at a time, asking for each byte whether
// the device is a console: under wine, a round trip to its server a byte.
void bufferOutput();

// Writes UTF-8 `text` to `stream`: through WriteConsoleW when it is a
// console, otherwise as bytes, flushed. False when not all of it was
// written.
bool writeText(std::FILE* stream, std::string_view text);

// The width of the console's window in character cells; 80 when `stream`
// is no console.
std::size_t consoleColumns(std::FILE* stream);

}  // namespace sorvanek::app
