/*
 * Converts paths to narrow text, back, and on to a QString; on Windows the bytes go through
 * std::u8string, because a path built from a plain std::string would be read in the system's code
 * page.
 */
#include "window/native_path.h"

namespace sorvanek::window {

std::string narrowPath(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string utf8 = path.u8string();
    return std::string(reinterpret_cast<const char*>(utf8.data()), utf8.size());
#else
    return path.native();
#endif
}

std::filesystem::path pathFromNarrow(const std::string& text) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
#else
    return std::filesystem::path(text);
#endif
}

QString displayText(const std::string& narrow) {
    return QString::fromUtf8(narrow.data(), static_cast<qsizetype>(narrow.size()));
}

}  // namespace sorvanek::window
