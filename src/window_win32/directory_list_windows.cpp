/*
 * Fills the directory list box and draws its rows from one array of full paths, the open
 * directory's chain followed by its subdirectories. A row number of the box is an index into
 * directoryRows_, and directoryChainLength_ is the row where the subdirectories begin. Opening a
 * directory replaces both together with the box's strings; the queries and the drawing rely on the
 * three staying in step.
 */
#include "window_win32/main_window_windows.h"

#include <algorithm>

#include "window_win32/control_text_windows.h"
#include "window_win32/directory_chain_windows.h"

namespace sorvanek::window_win32 {
namespace {

constexpr int kDirectoryIndent = 8;  // pixels at 96 dots per inch per level of the chain

}  // namespace

bool MainWindow::directoryListOpen(const std::string& directory) {
    const std::optional<DirectoryChain> entries = readDirectoryChain(directory);
    if (!entries) return false;
    const HWND list = control(kDir1);
    // Redrawing is off while the rows are replaced; switching it on again paints nothing by
    // itself, hence the InvalidateRect at the end.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    directoryRows_ = entries->chain;
    directoryRows_.insert(directoryRows_.end(), entries->subdirectories.begin(), entries->subdirectories.end());
    directoryChainLength_ = static_cast<int>(entries->chain.size());
    for (const std::string& row : directoryRows_) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(entryName(row)).c_str()));
    }
    // The open directory is the last of the chain: with three entries in the chain, row 2.
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(directoryChainLength_ - 1), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    return true;
}

std::string MainWindow::directoryListPath() const {
    return directoryChainLength_ > 0 ? directoryRows_[static_cast<std::size_t>(directoryChainLength_ - 1)]
                                     : std::string();
}

// Counts from the first subdirectory. With a chain of three, row 3 gives 0, the open directory in
// row 2 gives -1 and the root gives -3. No selection gives -1 as well.
int MainWindow::directoryListIndex() const {
    const auto row = static_cast<int>(SendMessageW(control(kDir1), LB_GETCURSEL, 0, 0));
    return row < 0 ? -1 : row - directoryChainLength_;
}

void MainWindow::openHighlightedDirectory() {
    // A directory that cannot be listed leaves the list as it was.
    if (const std::optional<std::string> target = directoryListHighlighted()) directoryListOpen(*target);
}

void MainWindow::drawDirectoryEntry(const DRAWITEMSTRUCT& item) {
    // An empty list box that has the focus asks for item -1, which has no path to draw.
    if (item.itemID == static_cast<UINT>(-1)) return;
    const int row = static_cast<int>(item.itemID);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // The chain is indented a step a level; the subdirectories one step
    // below the open directory.
    const int level = std::min(row, directoryChainLength_);
    // With a chain of three, rows 0 to 2 get levels 0 to 2 and every later row level 3, which is
    // 24 pixels at 96 dots per inch.
    const int indent = scaled(kDirectoryIndent) * level;
    const int iconSize = scaled(16);
    const int height = item.rcItem.bottom - item.rcItem.top;
    const HICON icon = row < directoryChainLength_ ? openFolder_ : closedFolder_;
    const int left = item.rcItem.left + scaled(2) + indent;
    if (icon != nullptr) {
        DrawIconEx(item.hDC, left, item.rcItem.top + (height - iconSize) / 2, icon, iconSize, iconSize, 0, nullptr,
                   DI_NORMAL);
    }
    const std::wstring name = wide(entryName(directoryRows_[static_cast<std::size_t>(row)]));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT textPlace = item.rcItem;
    textPlace.left = left + iconSize + scaled(4);
    DrawTextW(item.hDC, name.c_str(), static_cast<int>(name.size()), &textPlace,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if ((item.itemState & ODS_FOCUS) != 0) DrawFocusRect(item.hDC, &item.rcItem);
}

std::optional<std::string> MainWindow::directoryListHighlighted() const {
    const auto row = static_cast<int>(SendMessageW(control(kDir1), LB_GETCURSEL, 0, 0));
    // LB_GETCURSEL answers a negative number when no row is selected.
    if (row < 0 || row >= static_cast<int>(directoryRows_.size())) return std::nullopt;
    return directoryRows_[static_cast<std::size_t>(row)];
}

}  // namespace sorvanek::window_win32
