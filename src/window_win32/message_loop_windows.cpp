#include "window_win32/main_window_windows.h"

#include "window_win32/control_text_windows.h"

namespace sorvanek::window_win32 {
namespace {

constexpr UINT kTaskbarMessage = WM_APP + 1;  // after a change of size: whether to show on the taskbar

}  // namespace

void MainWindow::dispatch(MSG& message) {
    if (!closed_ && message.message == WM_KEYDOWN && message.wParam == VK_RETURN && IsChild(window_, message.hwnd)) {
        // Enter presses the focused button, opens the highlighted directory
        // and asks to open the selected result, as a double click would;
        // elsewhere it does nothing.
        const int id = GetDlgCtrlID(message.hwnd);
        if (id == kCmdFind || id == kCmdStop || id == kCmdAdd || id == kCmdClear) {
            if (IsWindowEnabled(message.hwnd)) SendMessageW(message.hwnd, BM_CLICK, 0, 0);
            return;
        }
        if (id == kDir1) {
            openHighlightedDirectory();
            return;
        }
        if (id == kList1) {
            resultsListOpen(static_cast<int>(SendMessageW(message.hwnd, LB_GETCURSEL, 0, 0)));
            return;
        }
        if (id == kTxtKey || id == kTxtFileName) return;
    }
    if (!closed_ && IsDialogMessageW(window_, &message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void MainWindow::run() {
    MSG message;
    while (!closed_ && GetMessageW(&message, nullptr, 0, 0) > 0) dispatch(message);
}

void MainWindow::eventsHandle() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));  // for the loop that ends the program
            return;
        }
        dispatch(message);
    }
}

LRESULT CALLBACK MainWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return self->handle(message, wParam, lParam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            command(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_CLOSE:
            // The close guard decides, whatever asked for the close.
            if (!queryUnload()) return 0;
            if (running()) {
                // The run sits below this handler on the stack and ends at its
                // next stop check; the window goes when it has returned.
                ShowWindow(window_, SW_HIDE);
                destroyAfterRun_ = true;
            } else {
                DestroyWindow(window_);
            }
            return 0;
        case WM_SIZE:
            // An owned window has no taskbar entry: it gets one while it is
            // minimized, where nothing else would bring it back.
            if (wParam == SIZE_MINIMIZED || wParam == SIZE_RESTORED) {
                PostMessageW(window_, kTaskbarMessage, wParam == SIZE_MINIMIZED, 0);
            }
            return 0;
        case kTaskbarMessage:
            showOnTaskbar(wParam != 0 && IsIconic(window_));
            return 0;
        case WM_DESTROY:
            closed_ = true;
            PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);  // wakes the loop that waits in run()
            return 0;
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            if (item->CtlID == kDir1) item->itemHeight = static_cast<UINT>(scaled(18));
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->CtlID == kDir1) drawDirectoryEntry(*item);
            return TRUE;
        }
        case 0x02E0: {  // WM_DPICHANGED: the window moved to a screen of another density
            dpi_ = HIWORD(wParam);
            applyFont();
            applyLayout();
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void MainWindow::command(int id, int code) {
    switch (id) {
        case kTxtKey:
            if (code == EN_CHANGE) keywordChanged(textOf(control(kTxtKey)));
            break;
        case kTxtFileName:
            if (code == EN_CHANGE) nameFilterChanged(textOf(control(kTxtFileName)));
            break;
        case kCmdFind:
            if (code == BN_CLICKED) {
                findClick();
                if (destroyAfterRun_ && !closed_) DestroyWindow(window_);
            }
            break;
        case kCmdStop:
            if (code == BN_CLICKED) stopClick();
            break;
        case kCmdAdd:
            if (code == BN_CLICKED) addClick();
            break;
        case kCmdClear:
            if (code == BN_CLICKED) clearClick();
            break;
        case kDrive1:
            if (code == CBN_SELCHANGE) {
                const auto chosen = static_cast<int>(SendMessageW(control(kDrive1), CB_GETCURSEL, 0, 0));
                // A drive that cannot be read leaves the directory list as it was.
                if (chosen >= 0 && chosen < static_cast<int>(drives_.size())) {
                    directoryListOpen(drives_[static_cast<std::size_t>(chosen)]);
                }
            }
            break;
        case kDir1:
            if (code == LBN_DBLCLK) openHighlightedDirectory();
            break;
        case kList1:
            if (code == LBN_DBLCLK) resultsListDoubleClicked();
            break;
        case kMenuExit:
            windowClose();
            break;
        case kMenuClear:
            clearResultsClick();
            break;
        case kMenuAbout2:
            aboutClick();
            break;
        default:
            break;
    }
}

}  // namespace sorvanek::window_win32
