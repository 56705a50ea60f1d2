#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

namespace sorvanek::window_win32 {

// The system's message font at `dpi`.
LOGFONTW messageFace(UINT dpi);

// A font for the window's texts at `dpi`: the message font where it shows
// Chinese, otherwise an installed Chinese face of the same size (a Chinese
// Windows's own first) that shows Latin too. Where no such face is
// installed, the message font all the same: the Chinese then
// shows as boxes, but the Latin of names and paths stays legible.
HFONT dialogFont(UINT dpi);

// `base` where it has a glyph for every character of `text`, otherwise the
// first of `faces` that is installed and has them, at the size of `base`;
// otherwise `base`. The caller deletes the font.
HFONT fontCovering(const LOGFONTW& base, const std::vector<std::wstring>& faces, std::wstring_view text);

// Whether `font` has a glyph of its own for every character of `text`.
bool fontCovers(HFONT font, std::wstring_view text);

}  // namespace sorvanek::window_win32
