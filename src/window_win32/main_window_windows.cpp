#include "window_win32/main_window_windows.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cwchar>

#include "frontend/window_layout.h"
#include "search/match_summary.h"
#include "window_win32/dialog_font_windows.h"
#include "window_win32/directory_chain_windows.h"
#include "window_win32/disabled_picture_windows.h"
#include "window_win32/window_dpi_windows.h"
#include "text/wide_text_windows.h"

namespace sorvanek::window_win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"SorvanekMain";
// Not clipping its children: the frames paint no inside of their own, so the
// window's background must show through them.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kWindowExStyle = WS_EX_DLGMODALFRAME;
constexpr int kDirectoryIndent = 8;
constexpr UINT kTaskbarMessage = WM_APP + 1;  // after a change of size: whether to show on the taskbar  // pixels at 96 dots per inch per level of the chain

std::wstring wide(std::string_view utf8) { return text::wideFromUtf8(utf8); }

// Under wine the window manager of the X desktop draws the frame, and some
// offer to minimize a window whatever it asks for. Wine passes that on to a
// window only when it has a minimize box; one without stays shown as far
// as it knows, and cannot tell that it needs a taskbar entry to come back.
bool underWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

DWORD windowStyle() { return kWindowStyle | (underWine() ? WS_MINIMIZEBOX : 0); }

std::string textOf(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text::utf8FromWide(text);
}

RECT frameFor(int clientWidth, int clientHeight, UINT dpi) {
    RECT frame{0, 0, clientWidth, clientHeight};
    using AdjustFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = userFunction<AdjustFunction>("AdjustWindowRectExForDpi");
    if (adjustForDpi != nullptr) {
        adjustForDpi(&frame, kWindowStyle, TRUE, kWindowExStyle, dpi);
    } else {
        AdjustWindowRectEx(&frame, kWindowStyle, TRUE, kWindowExStyle);
    }
    return frame;
}

HICON folderIcon(bool open) {
    SHFILEINFOW info{};
    UINT flags = SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES;
    if (open) flags |= SHGFI_OPENICON;
    if (SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info, flags) == 0) return nullptr;
    return info.hIcon;
}

HICON resourceIcon(const wchar_t* name, int size) {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

// The drive list's text for a root "C:\": the letter in lower case and the
// volume label in brackets, as the classic drive list shows it.
std::wstring driveText(const std::wstring& root, const std::wstring& label) {
    std::wstring text{static_cast<wchar_t>(std::towlower(root[0])), L':'};
    if (!label.empty()) text += L" [" + label + L"]";
    return text;
}

}  // namespace

int controlId(std::string_view name) {
    for (std::size_t i = 0; i < frontend::kWindowControls.size(); ++i) {
        if (frontend::kWindowControls[i].name == name) return kFrame2 + static_cast<int>(i);
    }
    return 0;
}

MainWindow::MainWindow(const frontend::SearchRunnerFactory& makeRunner, Shell& shell, frontend::CoarseClock& clock)
    : WindowCore(static_cast<frontend::WindowView&>(*this), makeRunner, clock), shell_(shell) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_USEREX_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &MainWindow::windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);  // fails harmlessly for a second window

    owner_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    const std::wstring caption = wide(frontend::kWindowCaption);
    window_ = CreateWindowExW(kWindowExStyle, kWindowClass, caption.c_str(), windowStyle(), CW_USEDEFAULT,
                              CW_USEDEFAULT, 100, 100, owner_, nullptr, instance, this);
    dpi_ = windowDpi(window_);
    bigIcon_ = resourceIcon(L"WINDOW", GetSystemMetrics(SM_CXICON));
    smallIcon_ = resourceIcon(L"WINDOW", GetSystemMetrics(SM_CXSMICON));
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    openFolder_ = folderIcon(true);
    closedFolder_ = folderIcon(false);
    createMenus();
    createControls();
    applyFont();
    applyLayout();
    fillDrives();
    std::wstring current(MAX_PATH, L'\0');
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data());
    current.resize(length < current.size() ? length : 0);
    if (!directoryListOpen(text::utf8FromWide(current)) && !drives_.empty()) directoryListOpen(drives_.front());
    load();
}

MainWindow::~MainWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
    if (owner_ != nullptr) DestroyWindow(owner_);
    for (HIMAGELIST list : {findPictures_, disabledFindPictures_, stopPictures_}) {
        if (list != nullptr) ImageList_Destroy(list);
    }
    for (HICON icon : {bigIcon_, smallIcon_, openFolder_, closedFolder_}) {
        if (icon != nullptr) DestroyIcon(icon);
    }
    if (font_ != nullptr) DeleteObject(font_);
    if (arrowFont_ != nullptr) DeleteObject(arrowFont_);
}

int MainWindow::scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }

void MainWindow::createMenus() {
    const HMENU bar = CreateMenu();
    const int items[] = {kMenuExit, kMenuClear, kMenuAbout2};
    for (std::size_t i = 0; i < frontend::kWindowMenus.size(); ++i) {
        const frontend::MenuLayout& layout = frontend::kWindowMenus[i];
        const HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(items[i]), wide(layout.itemCaption).c_str());
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), wide(layout.caption).c_str());
    }
    SetMenu(window_, bar);
}

void MainWindow::createControls() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const auto create = [&](std::string_view name, DWORD exStyle, const wchar_t* className, DWORD style) {
        const frontend::ControlLayout& layout = frontend::controlLayout(name);
        const HWND control =
            CreateWindowExW(exStyle, className, wide(layout.caption).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                            window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId(name))), instance, nullptr);
        return control;
    };
    // Frames and labels first: they take no focus and let clicks through.
    for (const frontend::ControlLayout& layout : frontend::kWindowControls) {
        if (layout.kind == frontend::ControlKind::Frame) create(layout.name, 0, L"BUTTON", BS_GROUPBOX);
        if (layout.kind == frontend::ControlKind::Label) create(layout.name, 0, L"STATIC", SS_LEFT | SS_NOPREFIX);
    }
    // Then the focusable controls in the tab order, which is the order the
    // dialog manager's Tab follows.
    for (const std::string_view name : frontend::tabOrder()) {
        const frontend::ControlLayout& layout = frontend::controlLayout(name);
        switch (layout.kind) {
            case frontend::ControlKind::TextBox: {
                const HWND box = create(name, WS_EX_CLIENTEDGE, L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL);
                SendMessageW(box, EM_SETLIMITTEXT, 0, 0);  // no limit but the system's
                break;
            }
            case frontend::ControlKind::PictureButton:
                create(name, 0, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON);
                break;
            case frontend::ControlKind::TextButton:
                create(name, 0, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON);
                break;
            case frontend::ControlKind::DriveList:
                create(name, 0, WC_COMBOBOXEXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST);
                break;
            case frontend::ControlKind::DirectoryList:
                create(name, WS_EX_CLIENTEDGE, L"LISTBOX",
                       WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT);
                break;
            case frontend::ControlKind::ListBox: {
                const HWND list = create(name, WS_EX_CLIENTEDGE, L"LISTBOX",
                                         WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT);
                if (name == "List1") {
                    SetWindowSubclass(list, &MainWindow::resultsListProcedure, 1, reinterpret_cast<DWORD_PTR>(this));
                    createResultsTip(list);
                }
                break;
            }
            case frontend::ControlKind::CheckBox:
                create(name, 0, L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX);
                break;
            default:
                break;
        }
    }
    const HWND bar = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window_,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusBar1)), instance, nullptr);
    SendMessageW(bar, SB_SIMPLE, TRUE, 0);
}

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

void MainWindow::applyFont() {
    const HFONT previous = font_;
    font_ = dialogFont(dpi_);
    for (HWND child = GetWindow(window_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    }
    if (resultsTip_ != nullptr) SendMessageW(resultsTip_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    if (previous != nullptr) DeleteObject(previous);
    // "->" and "<-" are all punctuation, short and thin in a text face:
    // larger and bold they read as the arrows they are.
    const HFONT previousArrows = arrowFont_;
    LOGFONTW arrows{};
    GetObjectW(font_, sizeof arrows, &arrows);
    arrows.lfHeight = MulDiv(arrows.lfHeight, 4, 3);
    arrows.lfWeight = FW_BOLD;
    arrowFont_ = CreateFontIndirectW(&arrows);
    for (const int id : {kCmdAdd, kCmdClear}) {
        SendMessageW(control(id), WM_SETFONT, reinterpret_cast<WPARAM>(arrowFont_ != nullptr ? arrowFont_ : font_), TRUE);
    }
    if (previousArrows != nullptr) DeleteObject(previousArrows);

    // The pictures above the captions, at the size the screen asks for.
    for (HIMAGELIST list : {findPictures_, disabledFindPictures_, stopPictures_}) {
        if (list != nullptr) ImageList_Destroy(list);
    }
    const int size = scaled(32);
    const auto pictures = [size](const wchar_t* name, bool disabled) {
        const HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 1, 0);
        const HICON icon = resourceIcon(name, size);
        const HICON shown = disabled ? disabledPicture(icon) : icon;
        ImageList_AddIcon(list, shown != nullptr ? shown : icon);
        if (shown != icon && shown != nullptr) DestroyIcon(shown);
        DestroyIcon(icon);
        return list;
    };
    findPictures_ = pictures(L"FIND", false);
    disabledFindPictures_ = pictures(L"FIND", true);
    stopPictures_ = pictures(L"STOP", false);
    showButtonPicture(kCmdFind);
    showButtonPicture(kCmdStop);
    const int rowHeight = std::max(scaled(16), [this] {
        const HDC dc = GetDC(window_);
        const HGDIOBJ previousFont = SelectObject(dc, font_);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previousFont);
        ReleaseDC(window_, dc);
        return static_cast<int>(metrics.tmHeight);
    }()) + scaled(2);
    SendMessageW(control(kDir1), LB_SETITEMHEIGHT, 0, rowHeight);
}

void MainWindow::showButtonPicture(int id) {
    // Only Find is ever disabled.
    HIMAGELIST list = stopPictures_;
    if (id == kCmdFind) list = IsWindowEnabled(control(kCmdFind)) ? findPictures_ : disabledFindPictures_;
    BUTTON_IMAGELIST images{list, {0, scaled(2), 0, 0}, BUTTON_IMAGELIST_ALIGN_TOP};
    SendMessageW(control(id), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
    InvalidateRect(control(id), nullptr, TRUE);  // the system paints a new picture at the next change only
}

void MainWindow::applyLayout() {
    const auto pixels = [this](int twips) { return scaled(frontend::pixels(twips)); };
    for (const frontend::ControlLayout& layout : frontend::kWindowControls) {
        if (layout.kind == frontend::ControlKind::StatusBar) continue;
        frontend::Twips place = layout.place;
        if (!layout.container.empty()) {
            const frontend::Twips frame = frontend::controlLayout(layout.container).place;
            place.left += frame.left;
            place.top += frame.top;
        }
        int width = pixels(place.width);
        int height = pixels(place.height);
        const HWND control = this->control(controlId(layout.name));
        if (layout.kind == frontend::ControlKind::Label) {
            // A label takes the size of its text.
            const HDC dc = GetDC(control);
            const HGDIOBJ previous = SelectObject(dc, font_);
            const std::wstring caption = wide(layout.caption);
            SIZE extent{};
            GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
            SelectObject(dc, previous);
            ReleaseDC(control, dc);
            width = extent.cx;
            height = extent.cy;
        }
        if (layout.kind == frontend::ControlKind::DriveList) height = pixels(place.height) * 8;  // with its drop-down
        MoveWindow(control, pixels(place.left), pixels(place.top), width, height, TRUE);
        if (layout.kind == frontend::ControlKind::DriveList) {
            // A ComboBoxEx passes only the width on to the box inside it,
            // whose list drops down as high as that box was made: made
            // before the layout, that is one pixel.
            const auto inner = reinterpret_cast<HWND>(SendMessageW(control, CBEM_GETCOMBOCONTROL, 0, 0));
            if (inner != nullptr) {
                SetWindowPos(inner, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
    }
    const HWND bar = control(kStatusBar1);
    const frontend::Twips barPlace = frontend::controlLayout("StatusBar1").place;
    SendMessageW(bar, SB_SETMINHEIGHT, static_cast<WPARAM>(pixels(barPlace.height) - 2 * GetSystemMetrics(SM_CYBORDER)), 0);
    const int clientWidth = pixels(frontend::kClientArea.width);
    const int clientHeight = pixels(frontend::kClientArea.height);
    const RECT frame = frameFor(clientWidth, clientHeight, dpi_);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    MoveWindow(bar, 0, pixels(barPlace.top), clientWidth, pixels(barPlace.height), TRUE);
    SendMessageW(bar, WM_SIZE, 0, 0);
}

void MainWindow::fillDrives() {
    const HWND box = control(kDrive1);
    SHFILEINFOW info{};
    const auto images = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(L"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    if (images != nullptr) SendMessageW(box, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));

    wchar_t roots[512] = {};
    const DWORD length = GetLogicalDriveStringsW(static_cast<DWORD>(std::size(roots) - 1), roots);
    std::wstring current(MAX_PATH, L'\0');
    current.resize(GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data()));
    // A drive without a medium is left out; asking must not bring up the
    // system's "insert a disk" box.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    int chosen = 0;
    for (const wchar_t* root = roots; length != 0 && root < roots + length && *root != L'\0';
         root += std::wcslen(root) + 1) {
        wchar_t label[MAX_PATH + 1] = {};
        if (!GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0)) continue;
        SHFILEINFOW icon{};
        SHGetFileInfoW(root, 0, &icon, sizeof icon, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
        std::wstring text = driveText(root, label);
        COMBOBOXEXITEMW item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE;
        item.iItem = -1;
        item.pszText = text.data();
        item.iImage = icon.iIcon;
        item.iSelectedImage = icon.iIcon;
        SendMessageW(box, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        if (current.size() >= 2 && std::towupper(current[0]) == std::towupper(root[0])) {
            chosen = static_cast<int>(drives_.size());
        }
        drives_.push_back(text::utf8FromWide(root));
    }
    SetErrorMode(previousMode);
    if (!drives_.empty()) SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

bool MainWindow::directoryListOpen(const std::string& directory) {
    const std::optional<DirectoryChain> entries = readDirectoryChain(directory);
    if (!entries) return false;
    const HWND list = control(kDir1);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    directoryRows_ = entries->chain;
    directoryRows_.insert(directoryRows_.end(), entries->subdirectories.begin(), entries->subdirectories.end());
    directoryChainLength_ = static_cast<int>(entries->chain.size());
    for (const std::string& row : directoryRows_) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(entryName(row)).c_str()));
    }
    SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(directoryChainLength_ - 1), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    return true;
}

std::string MainWindow::directoryListPath() const {
    return directoryChainLength_ > 0 ? directoryRows_[static_cast<std::size_t>(directoryChainLength_ - 1)]
                                     : std::string();
}

int MainWindow::directoryListIndex() const {
    const auto row = static_cast<int>(SendMessageW(control(kDir1), LB_GETCURSEL, 0, 0));
    return row < 0 ? -1 : row - directoryChainLength_;
}

void MainWindow::openHighlightedDirectory() {
    // A directory that cannot be listed leaves the list as it was.
    if (const std::optional<std::string> target = directoryListHighlighted()) directoryListOpen(*target);
}

void MainWindow::drawDirectoryEntry(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1)) return;
    const int row = static_cast<int>(item.itemID);
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // The chain is indented a step a level; the subdirectories one step
    // below the open directory.
    const int level = std::min(row, directoryChainLength_);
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

void MainWindow::show() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT frame{};
    GetWindowRect(window_, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowPos(window_, nullptr, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window_, SW_SHOWNORMAL);
    SetForegroundWindow(window_);
    SetFocus(control(kDir1));
}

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

bool MainWindow::subdirectoryBoxTicked() const {
    return SendMessageW(control(kChkSubDir), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::optional<std::string> MainWindow::directoryListHighlighted() const {
    const auto row = static_cast<int>(SendMessageW(control(kDir1), LB_GETCURSEL, 0, 0));
    if (row < 0 || row >= static_cast<int>(directoryRows_.size())) return std::nullopt;
    return directoryRows_[static_cast<std::size_t>(row)];
}

std::size_t MainWindow::scopeListCount() const { return scopePaths_.size(); }

std::string MainWindow::scopeListEntry(std::size_t position) const { return scopePaths_.at(position); }

void MainWindow::scopeListAppend(const std::string& path) {
    scopePaths_.push_back(path);
    SendMessageW(control(kList2), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(path).c_str()));
}

std::optional<std::size_t> MainWindow::scopeListSelected() const {
    const auto row = static_cast<int>(SendMessageW(control(kList2), LB_GETCURSEL, 0, 0));
    if (row < 0 || row >= static_cast<int>(scopePaths_.size())) return std::nullopt;
    return static_cast<std::size_t>(row);
}

void MainWindow::scopeListRemove(std::size_t position) {
    scopePaths_.erase(scopePaths_.begin() + static_cast<std::ptrdiff_t>(position));
    SendMessageW(control(kList2), LB_DELETESTRING, position, 0);
    SendMessageW(control(kList2), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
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

void MainWindow::statusLineSet(const std::string& text) {
    const HWND bar = control(kStatusBar1);
    SendMessageW(bar, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(wide(text).c_str()));
    UpdateWindow(bar);
}

void MainWindow::keywordBoxFocus() { SetFocus(control(kTxtKey)); }

void MainWindow::findButtonEnable(bool enabled) {
    // The system would leave the focus on a disabled button, where no key
    // reaches anything: it goes to Stop, the button the user needs next.
    if (!enabled && GetFocus() == control(kCmdFind)) SetFocus(control(kCmdStop));
    EnableWindow(control(kCmdFind), enabled ? TRUE : FALSE);
    showButtonPicture(kCmdFind);
}

frontend::MessageAnswer MainWindow::messageBoxShow(const frontend::Message& message) {
    const frontend::MessageAnswer answer = shell_.messageBoxShow(window_, message);
    if (!closed_ && IsWindowVisible(window_)) SetActiveWindow(window_);
    return answer;
}

void MainWindow::documentOpen(const std::string& path) { shell_.documentOpen(window_, path); }

void MainWindow::windowClose() {
    if (!closed_) SendMessageW(window_, WM_CLOSE, 0, 0);
}

}  // namespace sorvanek::window_win32
