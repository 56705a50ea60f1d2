#include "window_win32/main_window_windows.h"

namespace sorvanek::window_win32 {

void MainWindow::showOnTaskbar(bool shown) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
    const DWORD wanted = shown ? style | WS_EX_APPWINDOW : style & ~static_cast<DWORD>(WS_EX_APPWINDOW);
    if (wanted == style) return;
    // The taskbar reads the style when a window is shown: a minimized
    // window is shown again, minimized; a window that is back has its
    // frame changed.
    // Shown again, the window would come back where the window manager
    // places a new one: it comes back where it was.
    const bool again = shown && IsWindowVisible(window_) != FALSE;
    WINDOWPLACEMENT place{};
    place.length = sizeof place;
    if (again) {
        GetWindowPlacement(window_, &place);
        placeBeforeMinimized_ = place.rcNormalPosition;
        ShowWindow(window_, SW_HIDE);
    }
    SetWindowLongPtrW(window_, GWL_EXSTYLE, static_cast<LONG_PTR>(wanted));
    if (again) {
        ShowWindow(window_, SW_SHOWMINNOACTIVE);
        return;
    }
    UINT flags = SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (!placeBeforeMinimized_) flags |= SWP_NOMOVE;
    const RECT before = placeBeforeMinimized_.value_or(RECT{});
    SetWindowPos(window_, nullptr, before.left, before.top, 0, 0, flags);
    placeBeforeMinimized_.reset();
}

}  // namespace sorvanek::window_win32
