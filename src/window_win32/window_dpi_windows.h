#pragma once

#include <windows.h>

namespace sorvanek::window_win32 {

// A function of user32 that newer systems have, null where it is missing:
// per-monitor dots per inch came with Windows 10.
template <class Function>
Function userFunction(const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// The dots per inch of the screen as a whole, and of the screen `window` is on.
UINT systemDpi();
UINT windowDpi(HWND window);

}  // namespace sorvanek::window_win32
