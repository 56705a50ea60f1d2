#pragma once

#include <filesystem>
#include <string>

#include <QString>

namespace sorvanek::window {

// Paths cross from the window into the engine as the platform's narrow text:
// the name's own bytes on POSIX, UTF-8 on Windows. Keeping the bytes (rather
// than a QString) means a directory whose name is not valid UTF-8 is still
// searched and opened under its real name.
std::string narrowPath(const std::filesystem::path& path);
std::filesystem::path pathFromNarrow(const std::string& text);

// How a narrow path is shown: bytes that are not UTF-8 appear as U+FFFD.
QString displayText(const std::string& narrow);

}  // namespace sorvanek::window
