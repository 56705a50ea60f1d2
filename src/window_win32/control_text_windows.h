#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace sorvanek::window_win32 {

// The window's texts are UTF-8; the system's controls take and give UTF-16.
std::wstring wide(std::string_view utf8);
// The text a control shows now.
std::string textOf(HWND control);

}  // namespace sorvanek::window_win32
