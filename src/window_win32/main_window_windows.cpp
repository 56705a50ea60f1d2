/*
 * Builds the main window out of the system's own controls and serves as the view that WindowCore
 * works through. The constructor makes the windows, menus and controls, then sets fonts, pictures
 * and positions, and fills the lists before it calls load(). Each of these steps uses handles,
 * dpi_ or font_ from an earlier one, so their order matters. Controls are found by ids that follow
 * from their place in the layout table, and the table's twips are scaled by dpi_. The fonts, icons
 * and image lists belong to the window object.
 */
#include "window_win32/main_window_windows.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "frontend/window_layout.h"
#include "text/wide_text_windows.h"
#include "window_win32/control_text_windows.h"
#include "window_win32/dialog_font_windows.h"
#include "window_win32/disabled_picture_windows.h"
#include "window_win32/window_dpi_windows.h"

namespace sorvanek::window_win32 {
namespace {

constexpr wchar_t kWindowClass[] = L"SorvanekMain";
// Not clipping its children: the frames paint no inside of their own, so the
// window's background must show through them.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kWindowExStyle = WS_EX_DLGMODALFRAME;

// Under wine the window manager of the X desktop draws the frame, and some
// offer to minimize a window whatever it asks for. Wine passes that on to a
// window only when it has a minimize box; one without stays shown as far
// as it knows, and cannot tell that it needs a taskbar entry to come back.
bool underWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// Only the window itself gets the minimize box; frameFor can leave it out, since the box does not
// change the size of the frame.
DWORD windowStyle() { return kWindowStyle | (underWine() ? WS_MINIMIZEBOX : 0); }

// The outer rectangle around a client area that starts at 0, 0. Its left and top come out
// negative, so a caller needs right minus left and bottom minus top for the size. TRUE counts one
// row of menu bar.
RECT frameFor(int clientWidth, int clientHeight, UINT dpi) {
    RECT frame{0, 0, clientWidth, clientHeight};
    using AdjustFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    // Older systems lack this function, so it is looked up at run time; the fallback knows only
    // the system's own resolution and not `dpi`.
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
    // With SHGFI_USEFILEATTRIBUTES the name is not looked up on disk, so no directory called
    // "folder" has to exist. The caller destroys the icon.
    UINT flags = SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES;
    if (open) flags |= SHGFI_OPENICON;
    if (SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info, flags) == 0) return nullptr;
    return info.hIcon;
}

HICON resourceIcon(const wchar_t* name, int size) {
    // Loaded without LR_SHARED, so each call gives an icon that the caller must destroy.
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

}  // namespace

// The id is kFrame2 plus the control's index in kWindowControls: the third entry gets kFrame2 + 2.
// The id constants must therefore run in the order of that table. An unknown name gives 0.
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
    // A system colour stands in for a brush when it is passed as its index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);  // fails harmlessly for a second window

    // Stays hidden; as the owner it keeps window_ off the taskbar.
    owner_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    const std::wstring caption = wide(frontend::kWindowCaption);
    // The window procedure already gets messages during this call, before window_ is assigned;
    // `this` travels along as the creation parameter. The size of 100 by 100 is provisional, since
    // applyLayout sets the real one.
    window_ = CreateWindowExW(kWindowExStyle, kWindowClass, caption.c_str(), windowStyle(), CW_USEDEFAULT,
                              CW_USEDEFAULT, 100, 100, owner_, nullptr, instance, this);
    // Read before the first use of scaled(), which divides nothing but dpi_ by 96.
    dpi_ = windowDpi(window_);
    bigIcon_ = resourceIcon(L"WINDOW", GetSystemMetrics(SM_CXICON));
    smallIcon_ = resourceIcon(L"WINDOW", GetSystemMetrics(SM_CXSMICON));
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
    openFolder_ = folderIcon(true);
    closedFolder_ = folderIcon(false);
    createMenus();
    createControls();
    // The font comes before the layout, which measures the labels with font_.
    applyFont();
    applyLayout();
    fillDrives();
    std::wstring current(MAX_PATH, L'\0');
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data());
    // When the buffer is too small, the call returns the size it needs and not the length written.
    // A path of 300 characters gives 301, more than the 260 there are, and the text becomes empty
    // instead of garbage.
    current.resize(length < current.size() ? length : 0);
    // Where the current directory cannot be listed, the first drive found by fillDrives is tried.
    if (!directoryListOpen(text::utf8FromWide(current)) && !drives_.empty()) directoryListOpen(drives_.front());
    load();
}

// The windows go first, while the fonts, pictures and icons they use still exist. window_ goes
// before owner_, because destroying an owner destroys the windows it owns.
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

// Turns pixels at 96 dots per inch into pixels of this screen, rounded to the nearest: at 144 dots
// per inch, 16 becomes 24.
int MainWindow::scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }

void MainWindow::createMenus() {
    const HMENU bar = CreateMenu();
    // Matched with kWindowMenus by position, so a menu added there needs its command here, in the
    // same place.
    const int items[] = {kMenuExit, kMenuClear, kMenuAbout2};
    for (std::size_t i = 0; i < frontend::kWindowMenus.size(); ++i) {
        const frontend::MenuLayout& layout = frontend::kWindowMenus[i];
        const HMENU menu = CreatePopupMenu();
        AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(items[i]), wide(layout.itemCaption).c_str());
        // The bar takes over the popup menu, and the window takes over the bar in SetMenu; both
        // are destroyed with the window.
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), wide(layout.caption).c_str());
    }
    SetMenu(window_, bar);
}

void MainWindow::createControls() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Makes a child without a size, which applyLayout gives it later. The id comes from the name,
    // and control(id) finds the window by it.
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
                // No LBS_SORT here: the rows must keep the order of directoryRows_. The system
                // does not draw them, so their height has to be set too, which applyFont does.
                create(name, WS_EX_CLIENTEDGE, L"LISTBOX",
                       WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT);
                break;
            case frontend::ControlKind::ListBox: {
                // Unsorted as well, since a row of List2 is also an index into scopePaths_.
                const HWND list = create(name, WS_EX_CLIENTEDGE, L"LISTBOX",
                                         WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT);
                if (name == "List1") {
                    // The subclass procedure is static and gets the object back through the last
                    // argument.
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
    // Simple mode shows one text over the whole bar, the one statusLineSet writes.
    SendMessageW(bar, SB_SIMPLE, TRUE, 0);
}

// Can run again, as it replaces what an earlier run made. The old font is deleted only after the
// controls have the new one. Labels are measured with font_, so applyLayout has to follow.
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
    // Reads the description back from the finished font, so the arrows get the face that
    // dialogFont settled on.
    GetObjectW(font_, sizeof arrows, &arrows);
    // The sign of the height survives: -12 becomes -16.
    arrows.lfHeight = MulDiv(arrows.lfHeight, 4, 3);
    arrows.lfWeight = FW_BOLD;
    arrowFont_ = CreateFontIndirectW(&arrows);
    for (const int id : {kCmdAdd, kCmdClear}) {
        // If the larger font could not be made, the buttons keep the ordinary one.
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
        // The list stores a copy of the icon, so both icons can be destroyed below. Where no grey
        // copy could be made, the coloured picture is used.
        ImageList_AddIcon(list, shown != nullptr ? shown : icon);
        if (shown != icon && shown != nullptr) DestroyIcon(shown);
        DestroyIcon(icon);
        return list;
    };
    findPictures_ = pictures(L"FIND", false);
    disabledFindPictures_ = pictures(L"FIND", true);
    stopPictures_ = pictures(L"STOP", false);
    // The buttons still hold the handles of the destroyed lists until these two calls give them
    // the new ones.
    showButtonPicture(kCmdFind);
    showButtonPicture(kCmdStop);
    // A row has to hold both the folder icon and a line of text: at 96 dots per inch, a font 15
    // pixels high gives 16 + 2 = 18.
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
    // A list with a single picture serves all states of a button, so the grey look needs a list of
    // its own.
    if (id == kCmdFind) list = IsWindowEnabled(control(kCmdFind)) ? findPictures_ : disabledFindPictures_;
    BUTTON_IMAGELIST images{list, {0, scaled(2), 0, 0}, BUTTON_IMAGELIST_ALIGN_TOP};
    SendMessageW(control(id), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
    InvalidateRect(control(id), nullptr, TRUE);  // the system paints a new picture at the next change only
}

void MainWindow::applyLayout() {
    const auto pixels = [this](int twips) { return scaled(frontend::pixels(twips)); };
    for (const frontend::ControlLayout& layout : frontend::kWindowControls) {
        // The status bar is placed after the loop, across the full client width.
        if (layout.kind == frontend::ControlKind::StatusBar) continue;
        frontend::Twips place = layout.place;
        if (!layout.container.empty()) {
            const frontend::Twips frame = frontend::controlLayout(layout.container).place;
            // A control's place is relative to its frame, but every control is a child of window_,
            // so the frame's corner is added. Only one level is resolved: a frame inside a frame
            // would not get the outer one's offset.
            place.left += frame.left;
            place.top += frame.top;
        }
        int width = pixels(place.width);
        int height = pixels(place.height);
        const HWND control = this->control(controlId(layout.name));
        if (layout.kind == frontend::ControlKind::Label) {
            // A label takes the size of its text.
            const HDC dc = GetDC(control);
            // A new device context starts with the system's default font, so the text would be
            // measured wrongly without this.
            const HGDIOBJ previous = SelectObject(dc, font_);
            const std::wstring caption = wide(layout.caption);
            SIZE extent{};
            GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
            SelectObject(dc, previous);
            ReleaseDC(control, dc);
            width = extent.cx;
            height = extent.cy;
        }
        // The height of a combo box includes its open list; the closed box takes its own height
        // from the font.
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
    // The minimum counts the inside of the bar, so the border at the top and bottom is taken off.
    SendMessageW(bar, SB_SETMINHEIGHT, static_cast<WPARAM>(pixels(barPlace.height) - 2 * GetSystemMetrics(SM_CYBORDER)), 0);
    const int clientWidth = pixels(frontend::kClientArea.width);
    const int clientHeight = pixels(frontend::kClientArea.height);
    const RECT frame = frameFor(clientWidth, clientHeight, dpi_);
    // Only the size changes here; show() sets the position.
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    MoveWindow(bar, 0, pixels(barPlace.top), clientWidth, pixels(barPlace.height), TRUE);
    // The bar takes up a new minimum height only when it gets WM_SIZE.
    SendMessageW(bar, WM_SIZE, 0, 0);
}

// Centres the window in the work area, which leaves out the taskbar: 600 pixels on a work area
// 1920 wide start at 660. The focus can be set only once the window is shown.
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

bool MainWindow::subdirectoryBoxTicked() const {
    return SendMessageW(control(kChkSubDir), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::size_t MainWindow::scopeListCount() const { return scopePaths_.size(); }

// A position past the end throws std::out_of_range.
std::string MainWindow::scopeListEntry(std::size_t position) const { return scopePaths_.at(position); }

// scopePaths_ and the rows of List2 change together, here and in scopeListRemove, so one position
// is valid for both.
void MainWindow::scopeListAppend(const std::string& path) {
    scopePaths_.push_back(path);
    SendMessageW(control(kList2), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(path).c_str()));
}

std::optional<std::size_t> MainWindow::scopeListSelected() const {
    const auto row = static_cast<int>(SendMessageW(control(kList2), LB_GETCURSEL, 0, 0));
    // Without a selection the row is negative, which becomes an empty result.
    if (row < 0 || row >= static_cast<int>(scopePaths_.size())) return std::nullopt;
    return static_cast<std::size_t>(row);
}

// The position must be below scopeListCount(), as erase does not check it.
void MainWindow::scopeListRemove(std::size_t position) {
    scopePaths_.erase(scopePaths_.begin() + static_cast<std::ptrdiff_t>(position));
    SendMessageW(control(kList2), LB_DELETESTRING, position, 0);
    // Row -1 clears the selection, so a second removal needs a new choice.
    SendMessageW(control(kList2), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void MainWindow::statusLineSet(const std::string& text) {
    const HWND bar = control(kStatusBar1);
    SendMessageW(bar, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(wide(text).c_str()));
    // Paints at once, so the text also appears while the thread is too busy to fetch its messages.
    UpdateWindow(bar);
}

void MainWindow::keywordBoxFocus() { SetFocus(control(kTxtKey)); }

void MainWindow::findButtonEnable(bool enabled) {
    // The system would leave the focus on a disabled button, where no key
    // reaches anything: it goes to Stop, the button the user needs next.
    if (!enabled && GetFocus() == control(kCmdFind)) SetFocus(control(kCmdStop));
    EnableWindow(control(kCmdFind), enabled ? TRUE : FALSE);
    // Comes after EnableWindow, because the picture is chosen by the button's state at that
    // moment.
    showButtonPicture(kCmdFind);
}

frontend::MessageAnswer MainWindow::messageBoxShow(const frontend::Message& message) {
    const frontend::MessageAnswer answer = shell_.messageBoxShow(window_, message);
    // closed_ is read after the box has returned, so a window closed in the meantime is not
    // activated again.
    if (!closed_ && IsWindowVisible(window_)) SetActiveWindow(window_);
    return answer;
}

void MainWindow::documentOpen(const std::string& path) { shell_.documentOpen(window_, path); }

void MainWindow::windowClose() {
    // Sent and not posted, so the close has been handled when this returns; once closed_ is set, a
    // further call does nothing.
    if (!closed_) SendMessageW(window_, WM_CLOSE, 0, 0);
}

}  // namespace sorvanek::window_win32
