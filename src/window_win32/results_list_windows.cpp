#include "window_win32/main_window_windows.h"

#include <commctrl.h>
#include <windowsx.h>

#include "search/match_summary.h"
#include "window_win32/control_text_windows.h"

namespace sorvanek::window_win32 {

void MainWindow::createResultsTip(HWND list) {
    resultsTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(list);
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(resultsTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // One line: a summary is short, and a break would fall anywhere in it.
    SendMessageW(resultsTip_, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN));
}

void MainWindow::resultsTipFollow(int row) {
    if (row == resultsTipRow_ || resultsTip_ == nullptr) return;
    resultsTipRow_ = row;
    // An empty text shows no tip: a result without a match to tell of.
    std::wstring text;
    if (row >= 0 && static_cast<std::size_t>(row) < resultTips_.size()) {
        text = wide(resultTips_[static_cast<std::size_t>(row)]);
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control(kList1));
    tool.lpszText = text.data();
    SendMessageW(resultsTip_, TTM_POP, 0, 0);
    SendMessageW(resultsTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

LRESULT CALLBACK MainWindow::resultsListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                  DWORD_PTR data) {
    // Where the double click fell, so that one below the last entry opens
    // nothing, and where the pointer is.
    auto* self = reinterpret_cast<MainWindow*>(data);
    if (message == WM_LBUTTONDBLCLK) self->resultsDoubleClick_ = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The tip tells where the result under the pointer matched.
    if (message == WM_MOUSEMOVE) {
        self->resultsTipFollow(self->resultsRowAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

int MainWindow::resultsRowAt(POINT point) const {
    // The list names the nearest row for a point below the last one.
    const HWND list = control(kList1);
    const auto hit = static_cast<DWORD>(SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y)));
    if (HIWORD(hit) != 0) return -1;
    RECT place{};
    if (SendMessageW(list, LB_GETITEMRECT, LOWORD(hit), reinterpret_cast<LPARAM>(&place)) == LB_ERR) return -1;
    return PtInRect(&place, point) ? static_cast<int>(LOWORD(hit)) : -1;
}

void MainWindow::resultsListDoubleClicked() {
    const int row = resultsDoubleClick_ ? resultsRowAt(*resultsDoubleClick_) : -1;
    resultsDoubleClick_.reset();
    resultsListOpen(row);
}

void MainWindow::resultsListOpen(int row) {
    const auto at = static_cast<std::size_t>(row);
    resultDoubleClick(row >= 0 && at < resultPaths_.size() ? std::optional<std::string>(resultPaths_[at])
                                                           : std::nullopt);
}

void MainWindow::resultsListClear() {
    resultPaths_.clear();
    resultTips_.clear();
    resultsTipFollow(-1);
    SendMessageW(control(kList1), LB_RESETCONTENT, 0, 0);
    SendMessageW(control(kList1), LB_SETHORIZONTALEXTENT, 0, 0);
}

void MainWindow::resultsListAppend(const search::SearchResult& result) {
    const HWND list = control(kList1);
    resultPaths_.push_back(result.path);
    resultTips_.push_back(result.matches.empty() ? std::string() : search::matchSummary(result.matches.front()));
    const std::wstring text = wide(result.path);
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // A long path can be scrolled to.
    const HDC dc = GetDC(list);
    const HGDIOBJ previous = SelectObject(dc, font_);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, previous);
    ReleaseDC(list, dc);
    const auto widest = static_cast<int>(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0));
    if (extent.cx + scaled(4) > widest) SendMessageW(list, LB_SETHORIZONTALEXTENT, extent.cx + scaled(4), 0);
}

}  // namespace sorvanek::window_win32
