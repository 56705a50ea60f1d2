/*
 * Drives the Win32 window with posted keys, mouse moves and clicks, then checks what its controls,
 * menus, tips and boxes hold. The fixture builds the window over a scripted runner or over the
 * real engine, with a shell that records boxes and documents instead of showing them. Posted input
 * waits in the thread's queue until pump hands it to the window, so a test posts, pumps and then
 * asserts. A script runs inside the press of Find and calls the window back as an engine would,
 * which lets a test look at the state in the middle of a run. The system shell's boxes and the
 * fonts are tested without the fakes, the boxes being read and answered from a timer.
 */
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/engine_runner.h"
#include "frontend/window_layout.h"
#include "search/file_system.h"
#include "support/fixtures.h"
#include "temp_tree.h"
#include "text/wide_text_windows.h"
#include "window_win32/dialog_font_windows.h"
#include "window_win32/main_window_windows.h"
#include "window_win32/shell_windows.h"

namespace sorvanek::window_win32 {
namespace {

using frontend::Message;
using frontend::MessageAnswer;

// Every yield of the engine is due to handle the window's messages.
class EveryYield final : public frontend::CoarseClock {
public:
    // The clock stands at kStopped from the start and refresh keeps answering 0, so what a yield
    // does here does not hang on the speed of the machine.
    EveryYield() { now_.store(kStopped); }
    Ticks refresh() override { return 0; }
};

// Records every box and answers from a script (unscripted: the default
// button); records the documents handed to the shell.
class ScriptedShell final : public Shell {
public:
    MessageAnswer messageBoxShow(HWND, const Message& message) override {
        // Recorded before it is answered, so an unscripted box is seen as well. Answers are used
        // up from the front: with No and Yes queued, the first box gets No, the second Yes, and a
        // third its own default button.
        shown.push_back(message);
        if (answers.empty()) return message.defaultButton;
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void documentOpen(HWND, const std::string& path) override { opened.push_back(path); }

    std::vector<Message> shown;
    std::deque<MessageAnswer> answers;
    std::vector<std::string> opened;
};

// Find runs the script on the window; Stop sets the stop request.
class ScriptedRunner final : public frontend::SearchRunner {
public:
    // The window passes itself to the factory that builds this, and the reference is kept for
    // later calls, so the runner must not be used once that window is gone.
    explicit ScriptedRunner(search::SearchWindow& window) : window_(window) {}
    void find() override {
        // Counted before the script is looked at, so a test with no script can still tell whether
        // a key or click reached Find.
        ++finds;
        if (script) script(window_);
    }
    void stop() override { window_.setStopRequest(true); }

    std::function<void(search::SearchWindow&)> script;
    int finds = 0;

private:
    search::SearchWindow& window_;
};

std::string textOf(HWND window) {
    wchar_t buffer[512] = {};
    // Text longer than 511 UTF-16 units comes back cut, the last place being the terminator's.
    // Results are UTF-8 so that they compare directly with the layout table's captions.
    GetWindowTextW(window, buffer, 512);
    return text::utf8FromWide(buffer);
}

std::string menuText(HMENU menu, UINT position) {
    wchar_t buffer[128] = {};
    // Asked by position because an entry of the bar opens a submenu and has no command id to ask
    // by. The text keeps the ampersand that marks the access key.
    GetMenuStringW(menu, position, buffer, 128, MF_BYPOSITION);
    return text::utf8FromWide(buffer);
}

int listCount(HWND list) { return static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0)); }

std::string listText(HWND list, int row) {
    // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence one unit more, dropped
    // again below: "beta" takes 5 units and ends as 4. The row must exist, since LB_ERR is -1 and
    // would leave a buffer of no length.
    std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, row, 0)) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
    text.resize(text.size() - 1);
    return text::utf8FromWide(text);
}

// Each test calls make itself instead of relying on a SetUp, so it can prepare a directory tree
// first and choose between the scripted runner and the engine.
class MainWindowTest : public ::testing::Test {
protected:
    // A window over a scripted runner, or over the engine when asked.
    void make(bool engine = false) {
        if (engine) {
            // Created before the window because the engine's factory is given a reference to it.
            files = search::makePlatformFileSystem();
            window = std::make_unique<MainWindow>(frontend::engineRunnerFactory(*files), shell, clock);
        } else {
            window = std::make_unique<MainWindow>(
                [this](search::SearchWindow& w) {
                    auto made = std::make_unique<ScriptedRunner>(w);
                    // The plain pointer is taken before ownership leaves with the return value. It
                    // stays usable for as long as the window keeps its runner.
                    runner = made.get();
                    return made;
                },
                shell, clock);
        }
        window->show();
        pump();
    }

    HWND control(std::string_view name) const { return window->control(controlId(name)); }

    // Handles every message queued, as the window's loop would.
    void pump() {
        // The closed test comes first in each round, so nothing more is dispatched once a message
        // has closed the window. The null filter takes messages for the child controls too, and
        // the peek does not wait: an empty queue ends the loop.
        MSG message;
        while (!window->closed() && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) window->dispatch(message);
    }

    // A key pressed and released on the focused control, with its character.
    void key(WPARAM virtualKey, wchar_t character = 0, bool alt = false) {
        // Posted and not sent, so that the key passes through the window's dispatch, where Tab,
        // Enter and access keys can be acted on; a sent message would go straight to the control's
        // procedure. Nothing happens until the caller pumps, which lets several keys be queued
        // together. With no focus the window itself gets the key.
        const HWND target = GetFocus() != nullptr ? GetFocus() : window->handle();
        // Bit 29 of a key message says that Alt is held; the 1 in the low bits is the repeat
        // count. The release below also sets bits 30 and 31, for a key that was down and is now
        // going up.
        const LPARAM altBit = alt ? (1 << 29) : 0;
        PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, 1 | altBit);
        if (character != 0) PostMessageW(target, alt ? WM_SYSCHAR : WM_CHAR, character, 1 | altBit);
        PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, virtualKey, static_cast<LPARAM>(0xC0000001u) | altBit);
    }

    void type(HWND box, const std::string& text) {
        SetFocus(box);
        // One character message per UTF-16 unit, with no key messages, so text such as 你好 can be
        // entered whatever the keyboard layout.
        for (const wchar_t unit : text::wideFromUtf8(text)) PostMessageW(box, WM_CHAR, unit, 1);
        pump();
    }

    void click(std::string_view name) {
        // Sent, so the button has handled the press before this returns; the pump then takes care
        // of whatever the press left in the queue.
        SendMessageW(control(name), BM_CLICK, 0, 0);
        pump();
    }

    // Members are destroyed in reverse order, so the window goes first, while the file system,
    // shell and clock it was given still exist. Keep window the last of them.
    EveryYield clock;
    ScriptedShell shell;
    // Owned through the window, not by the fixture, and still null when make was asked for the
    // engine.
    ScriptedRunner* runner = nullptr;
    std::unique_ptr<search::FileSystem> files;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, LaysOutEveryControlFromTheTableAtTheWindowsDensity) {
    make();
    // The table is in twips, 15 to a pixel at 96 dpi. The division comes first and MulDiv then
    // scales and rounds: 1500 twips are 100 pixels, or 150 at 144 dpi.
    const auto pixels = [this](int twips) { return MulDiv(twips / 15, static_cast<int>(window->dpi()), 96); };
    for (const frontend::ControlLayout& layout : frontend::kWindowControls) {
        SCOPED_TRACE(std::string(layout.name));
        const HWND found = control(layout.name);
        ASSERT_NE(found, nullptr);
        RECT place{};
        GetWindowRect(found, &place);
        // From screen coordinates to those of the client area, which the table's places are
        // measured in. The count of 2 treats the rectangle as its two corner points.
        MapWindowPoints(nullptr, window->handle(), reinterpret_cast<POINT*>(&place), 2);
        frontend::Twips twips = layout.place;
        // A contained control's place is relative to its container, so the container's own offset
        // is added. One level is resolved, which means a container's place must itself be relative
        // to the client area.
        if (!layout.container.empty()) {
            twips.left += frontend::controlLayout(layout.container).place.left;
            twips.top += frontend::controlLayout(layout.container).place.top;
        }
        EXPECT_EQ(place.left, pixels(twips.left));
        // The status bar is held to the bottom edge and full width of the client area; its top,
        // height and caption are not compared with the table.
        if (layout.kind == frontend::ControlKind::StatusBar) {
            EXPECT_EQ(place.bottom, pixels(frontend::kClientArea.height));
            EXPECT_EQ(place.right - place.left, pixels(frontend::kClientArea.width));
            continue;
        }
        EXPECT_EQ(place.top, pixels(twips.top));
        if (layout.kind == frontend::ControlKind::Label) {
            EXPECT_GT(place.right - place.left, 0);  // sized to its text
        } else if (layout.kind != frontend::ControlKind::DriveList) {
            EXPECT_EQ(place.right - place.left, pixels(twips.width));
            EXPECT_EQ(place.bottom - place.top, pixels(twips.height));
        }
        EXPECT_EQ(textOf(found), std::string(layout.caption));
    }
    RECT client{};
    GetClientRect(window->handle(), &client);
    EXPECT_EQ(client.right, pixels(frontend::kClientArea.width));
    EXPECT_EQ(client.bottom, pixels(frontend::kClientArea.height));
}

TEST_F(MainWindowTest, TheDriveListDropsDownToShowEveryDrive) {
    make();
    // Drive1 is an extended combo box that wraps an ordinary one. Focus, keys and the drop-down
    // belong to the inner window, so the test works on that.
    const auto inner = reinterpret_cast<HWND>(SendMessageW(control("Drive1"), CBEM_GETCOMBOCONTROL, 0, 0));
    ASSERT_NE(inner, nullptr);
    const auto drives = static_cast<int>(SendMessageW(inner, CB_GETCOUNT, 0, 0));
    ASSERT_GT(drives, 0);
    SetFocus(inner);
    key(VK_F4);
    pump();
    COMBOBOXINFO info{};
    // GetComboBoxInfo fails unless the size is filled in beforehand.
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(inner, &info));
    EXPECT_TRUE(IsWindowVisible(info.hwndList));
    RECT list{};
    GetWindowRect(info.hwndList, &list);
    const auto row = static_cast<int>(SendMessageW(inner, CB_GETITEMHEIGHT, 0, 0));
    // Tall enough for all rows without scrolling: 3 drives at 16 pixels a row need at least 48.
    // The width check below allows 2 pixels for borders.
    EXPECT_GE(list.bottom - list.top, drives * row);
    RECT box{};
    GetWindowRect(inner, &box);
    EXPECT_GE(list.right - list.left, box.right - box.left - 2);
    // Closes the drop-down again, so the window is not destroyed with its list open.
    key(VK_ESCAPE);
    pump();
}

TEST_F(MainWindowTest, IsAFixedOwnedWindowCentredWithItsMenus) {
    make();
    const HWND handle = window->handle();
    EXPECT_EQ(textOf(handle), "Sorvanek");
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_STYLE));
    EXPECT_EQ(style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0u);
    // A minimize box under wine alone, where the X desktop's window
    // manager may offer to minimize anyway (see below).
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    EXPECT_EQ((style & WS_MINIMIZEBOX) != 0, wine);
    EXPECT_NE(style & WS_SYSMENU, 0u);
    EXPECT_NE(GetWindow(handle, GW_OWNER), nullptr);  // an owned window has no taskbar button
    EXPECT_NE(SendMessageW(handle, WM_GETICON, ICON_BIG, 0), 0);
    RECT frame{};
    RECT work{};
    GetWindowRect(handle, &frame);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The sum of two opposite edges is twice the centre, which avoids halving odd numbers. A frame
    // 301 wide centred in 0 to 1000 may lie at 349 to 650, sum 999, one off and still centred.
    EXPECT_LE(std::abs((frame.left + frame.right) - (work.left + work.right)), 1);
    EXPECT_LE(std::abs((frame.top + frame.bottom) - (work.top + work.bottom)), 1);

    const HMENU bar = GetMenu(handle);
    ASSERT_EQ(GetMenuItemCount(bar), 3);
    // In the order of kWindowMenus, since the loop below pairs the two by index.
    const int items[] = {kMenuExit, kMenuClear, kMenuAbout2};
    for (UINT i = 0; i < 3; ++i) {
        const frontend::MenuLayout& layout = frontend::kWindowMenus[i];
        EXPECT_EQ(menuText(bar, i), std::string(layout.caption));
        const HMENU menu = GetSubMenu(bar, static_cast<int>(i));
        ASSERT_EQ(GetMenuItemCount(menu), 1);
        EXPECT_EQ(menuText(menu, 0), std::string(layout.itemCaption));
        EXPECT_EQ(static_cast<int>(GetMenuItemID(menu, 0)), items[i]);
    }
    // Nothing chosen or filled at start; the focus in the directory list.
    EXPECT_EQ(GetFocus(), control("Dir1"));
    EXPECT_EQ(SendMessageW(control("ChkSubDir"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(listCount(control("List1")), 0);
    EXPECT_EQ(listCount(control("List2")), 0);
    EXPECT_EQ(textOf(control("txtKey")), "");
}

// An owned window has no taskbar entry; minimized, nothing else would
// bring it back, so it has one until it is back where it was.
TEST_F(MainWindowTest, AMinimizedWindowIsOnTheTaskbarUntilItIsBack) {
    make();
    const HWND handle = window->handle();
    const auto onTaskbar = [handle] {
        // WS_EX_APPWINDOW puts a visible top-level window on the taskbar even when it has an
        // owner, so this one style bit tells whether the entry is there.
        return (GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_APPWINDOW) != 0;
    };
    RECT before{};
    GetWindowRect(handle, &before);
    EXPECT_FALSE(onTaskbar());
    SendMessageW(handle, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    pump();
    EXPECT_TRUE(IsIconic(handle));
    EXPECT_TRUE(onTaskbar());
    // A minimized window still counts as visible. This catches a change of style that hides the
    // window and fails to show it again.
    EXPECT_TRUE(IsWindowVisible(handle));
    ShowWindow(handle, SW_RESTORE);
    pump();
    EXPECT_FALSE(IsIconic(handle));
    EXPECT_FALSE(onTaskbar());
    RECT after{};
    GetWindowRect(handle, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
}

TEST_F(MainWindowTest, TabVisitsTheControlsInTheTabOrderAndWraps) {
    make();
    // The first name is taken from the order, not read from the focus, so the test relies on the
    // window starting there. One Tab per control follows and the last must wrap round: for an
    // order of A, B, C the list is A, B, C, A.
    std::vector<std::string> visited{std::string(frontend::tabOrder().front())};
    const std::vector<std::string_view> order = frontend::tabOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        key(VK_TAB);
        pump();
        const HWND focus = GetFocus();
        // The drive box's focus is on its inner combo box.
        const int id = GetDlgCtrlID(GetParent(focus) == window->handle() ? focus : GetParent(focus));
        // Stays "?" when the focus is on something outside the table, so a failure shows where the
        // chain broke.
        std::string name = "?";
        for (const frontend::ControlLayout& layout : frontend::kWindowControls) {
            if (controlId(layout.name) == id) name = layout.name;
        }
        visited.push_back(name);
    }
    std::vector<std::string> expected(order.begin(), order.end());
    expected.push_back(expected.front());
    EXPECT_EQ(visited, expected);
}

TEST_F(MainWindowTest, EnterAndEscStartNothingButEnterPressesTheFocusedButton) {
    make();
    for (const char* box : {"txtKey", "txtFileName"}) {
        SetFocus(control(box));
        key(VK_RETURN, L'\r');
        key(VK_ESCAPE, 0x1B);
        pump();
    }
    // In an ordinary dialog Enter would press a default button and Esc would cancel. Here neither
    // may reach Find or close the window from a text box.
    EXPECT_EQ(runner->finds, 0);
    EXPECT_FALSE(window->closed());
    SetFocus(control("CmdFind"));
    key(VK_RETURN, L'\r');
    pump();
    EXPECT_EQ(runner->finds, 1);
}

TEST_F(MainWindowTest, MenusOpenWithAltAndTheirAccessKeys) {
    make();
    search::SearchResult result;
    result.path = "C:\\a.xls";
    // The run leaves one result, so that the clearing done from the menu below can be seen as the
    // list going from one row to none.
    runner->script = [&](search::SearchWindow& w) { w.appendResult(result); };
    click("CmdFind");
    ASSERT_EQ(listCount(control("List1")), 1);

    // A menu that the keys fail to reach would wait for input for ever.
    const UINT_PTR guard = SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) { EndMenu(); });
    // Both keys are queued before the pump because an open menu runs its own message loop inside
    // dispatch. That loop has to find the second key waiting, as the pump does not get control
    // back until the menu has closed.
    key('R', L'r', true);
    key('C', L'c');
    pump();
    EXPECT_EQ(listCount(control("List1")), 0);

    key('A', L'a', true);
    key(VK_RETURN, L'\r');
    pump();
    ASSERT_EQ(shell.shown.size(), 1u);
    EXPECT_EQ(shell.shown[0].title, "Quenmora");
    EXPECT_EQ(shell.shown[0].text, "Sorvanek1.0");

    // The exit menu comes last, since nothing can be pressed after the window has closed.
    key('F', L'f', true);
    key('X', L'x');
    pump();
    KillTimer(nullptr, guard);
    EXPECT_TRUE(window->closed());
}

TEST_F(MainWindowTest, EnterOnASelectedResultAsksAsADoubleClickDoes) {
    make();
    runner->script = [](search::SearchWindow& w) {
        for (const char* path : {"C:\\a.xls", "C:\\b.xls"}) w.appendResult({path, {}});
    };
    click("CmdFind");
    const HWND results = control("List1");
    SetFocus(results);
    key(VK_RETURN, L'\r');  // nothing selected yet
    pump();
    EXPECT_TRUE(shell.shown.empty());
    shell.answers = {MessageAnswer::Yes};
    // From no selection the first Down lands on row 0 and the second on row 1, which is why the
    // question names b.xls.
    key(VK_DOWN);
    key(VK_DOWN);
    key(VK_RETURN, L'\r');
    pump();
    ASSERT_EQ(shell.shown.size(), 1u);
    EXPECT_EQ(shell.shown[0].text, "是否打开文档“C:\\b.xls”？");
    EXPECT_EQ(shell.opened, std::vector<std::string>{"C:\\b.xls"});
}

// Whether every pixel of the button's picture is a shade of grey.
bool pictureIsGrey(HWND button) {
    // Takes the first picture of the button's image list as an icon and reads the icon's colour
    // bitmap pixel by pixel. The icon and the two bitmaps from GetIconInfo are copies that belong
    // to the caller, so all three are freed here.
    BUTTON_IMAGELIST images{};
    SendMessageW(button, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
    const HICON icon = ImageList_GetIcon(images.himl, 0, ILD_NORMAL);
    ICONINFO info{};
    EXPECT_TRUE(GetIconInfo(icon, &info));
    BITMAP shape{};
    GetObjectW(info.hbmColor, sizeof shape, &shape);
    BITMAPINFO format{};
    // At 32 bits a row needs no padding, so each pixel is one DWORD with red, green and blue from
    // the third byte down. The negative height asks for the rows from the top.
    format.bmiHeader = {sizeof format.bmiHeader, shape.bmWidth, -shape.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<DWORD> pixels(static_cast<std::size_t>(shape.bmWidth * shape.bmHeight));
    const HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(shape.bmHeight), pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    return std::all_of(pixels.begin(), pixels.end(), [](DWORD p) {
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // Grey means that the channels are nearly equal, with 2 allowed for rounding: 100, 101,
        // 102 passes and 100, 100, 103 does not. Black and white pass too.
        return std::max({r, g, b}) - std::min({r, g, b}) <= 2;
    });
}

TEST_F(MainWindowTest, FindShowsAGreyPictureWhileDisabled) {
    make();
    const HWND find = control("CmdFind");
    EXPECT_FALSE(pictureIsGrey(find));
    bool greyDuringRun = false;
    runner->script = [&](search::SearchWindow& w) {
        w.runStarted();
        // Read between runStarted and runEnded, the stretch in which Find is disabled; by the time
        // click returns the picture is back in colour, so the answer is kept in a flag.
        greyDuringRun = pictureIsGrey(find);
        w.runEnded();
    };
    click("CmdFind");
    EXPECT_TRUE(greyDuringRun);
    EXPECT_FALSE(pictureIsGrey(find));
    EXPECT_FALSE(pictureIsGrey(control("CmdStop")));
}

TEST_F(MainWindowTest, PointingAtAResultTipsItsFirstMatch) {
    make();
    runner->script = [](search::SearchWindow& w) {
        // Row and column count from zero, so 6 and 2 become C7 in the tip. The line break turns
        // into a space, the ampersand stays as it is, and the second match is left out.
        w.appendResult({"C:\\a.xls", {{"汇总", 6, 2, "增值税\n发票 & 收据"}, {"Other", 0, 0, "later"}}});
        w.appendResult({"C:\\b.xls", {}});
    };
    click("CmdFind");
    const HWND results = control("List1");
    const auto tipAt = [&](int row) {
        RECT place{};
        SendMessageW(results, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&place));
        // The pointer is moved by message to the middle of the row, so the real mouse plays no
        // part. The tip's text is then asked from the tooltip control, whether or not it is on the
        // screen.
        PostMessageW(results, WM_MOUSEMOVE, 0, MAKELPARAM(place.left + 5, (place.top + place.bottom) / 2));
        pump();
        wchar_t text[256] = {};
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // The tooltip finds a tool by this pair, the window's handle and the list's handle as id;
        // both must agree with how the window registered it, or no text comes back.
        tool.hwnd = window->handle();
        tool.uId = reinterpret_cast<UINT_PTR>(results);
        tool.lpszText = text;
        SendMessageW(window->resultsTip(), TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
        return text::utf8FromWide(text);
    };
    ASSERT_NE(window->resultsTip(), nullptr);
    EXPECT_EQ(tipAt(0), "汇总!C7: 增值税 发票 & 收据");
    // A result without matches must wipe the previous row's text, and going back to the first row
    // must restore it.
    EXPECT_EQ(tipAt(1), "");
    EXPECT_EQ(tipAt(0), "汇总!C7: 增值税 发票 & 收据");
    // The tip must not outlive the results it described.
    window->clearResultsClick();
    EXPECT_EQ(tipAt(0), "");
}

// What a message box of the system shell showed.
struct ShownBox {
    std::string title;
    std::vector<std::string> captions;  // of IDOK, IDYES, IDNO, empty where there is none
    int width = 0;                       // of the whole box
    int titleNeeds = 0;                  // the title in bold, beside an icon and three buttons
    int textLines = 0;
    bool textWhole = false;              // no part of the text cut off
};

// Looks at each box that comes up on this thread, then presses its key.
struct BoxWatch {
    // Static because a timer callback gets no pointer of its own. The call that shows a box blocks
    // the test, and the timer's ticks arrive through the box's own message loop, so what they find
    // is left here for the test to check afterwards.
    static inline std::vector<ShownBox> seen;
    static inline std::deque<std::pair<WPARAM, wchar_t>> keys;
    static inline HWND owner = nullptr;
    static inline HWND last = nullptr;

    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        const HWND box = GetActiveWindow();
        // The owner is skipped so that the main window is not taken for a box, and last because a
        // box already answered may still be up at the next tick. With no key left a box is not
        // looked at.
        if (box == nullptr || box == owner || box == last || !IsWindowVisible(box) || keys.empty()) return;
        last = box;
        ShownBox shown;
        wchar_t title[256] = {};
        GetWindowTextW(box, title, 256);
        shown.title = text::utf8FromWide(title);
        for (const int id : {IDOK, IDYES, IDNO}) {
            const HWND button = GetDlgItem(box, id);
            wchar_t caption[64] = {};
            if (button != nullptr) GetWindowTextW(button, caption, 64);
            shown.captions.push_back(text::utf8FromWide(caption));
        }
        RECT frame{};
        GetWindowRect(box, &frame);
        shown.width = frame.right - frame.left;
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        // Measured in bold to allow for the wider form of the title. With 200 pixels of text, a 16
        // pixel icon and buttons of 36, the box would need 324.
        metrics.lfCaptionFont.lfWeight = FW_BOLD;
        const HDC dc = GetDC(box);
        const HFONT bold = CreateFontIndirectW(&metrics.lfCaptionFont);
        HGDIOBJ previous = SelectObject(dc, bold);
        SIZE extent{};
        GetTextExtentPoint32W(dc, title, static_cast<int>(wcslen(title)), &extent);
        shown.titleNeeds = extent.cx + GetSystemMetrics(SM_CXSMICON) + 3 * GetSystemMetrics(SM_CXSIZE);
        // The old font goes back in first, because a font must not be deleted while it is selected
        // into a device context.
        SelectObject(dc, previous);
        DeleteObject(bold);
        const HWND label = GetDlgItem(box, 0xFFFF);
        wchar_t text[1024] = {};
        GetWindowTextW(label, text, 1024);
        previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
        TEXTMETRICW font{};
        GetTextMetricsW(dc, &font);
        RECT place{};
        GetClientRect(label, &place);
        RECT needed = place;
        // Measures without drawing: lines wrap at the label's width, and the rectangle grows
        // downwards, or to the right for a piece too long to break. Comparing both edges with the
        // label's therefore shows whether anything is cut off, and 48 pixels at a font height of
        // 16 count as 3 lines.
        DrawTextW(dc, text, -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
        SelectObject(dc, previous);
        ReleaseDC(box, dc);
        shown.textLines = (needed.bottom - needed.top) / font.tmHeight;
        shown.textWhole = needed.right <= place.right && needed.bottom <= place.bottom;
        seen.push_back(shown);
        // One key per box, pressed after the box has been measured, since the key closes it.
        const auto [key, character] = keys.front();
        keys.pop_front();
        const HWND focus = GetFocus();
        PostMessageW(focus, WM_KEYDOWN, key, 1);
        if (character != 0) PostMessageW(focus, WM_CHAR, character, 1);
        PostMessageW(focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    }
};

TEST_F(MainWindowTest, TheShellsBoxesShowTheWholeTitleAndPathInChinese) {
    make();
    const std::unique_ptr<Shell> system = makeSystemShell();
    BoxWatch::owner = window->handle();
    // One entry for each of the four boxes below: the access key N answers No, Enter takes the
    // default Yes, Esc closes the box that has just an OK button, and Enter answers Yes again.
    // Adding a box means adding a key.
    BoxWatch::keys = {{'N', L'n'}, {VK_RETURN, L'\r'}, {VK_ESCAPE, 0x1B}, {VK_RETURN, L'\r'}};
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &BoxWatch::tick);
    const std::string path = "C:\\账目\\2003-年度\\sorvanek-报表-一月 second-half.xls";
    const Message question = frontend::openQuestion("Sorvanek", path);
    EXPECT_EQ(system->messageBoxShow(window->handle(), question), MessageAnswer::No);
    EXPECT_EQ(system->messageBoxShow(window->handle(), question), MessageAnswer::Yes);
    EXPECT_EQ(system->messageBoxShow(window->handle(), frontend::aboutMessage("Sorvanek")), MessageAnswer::Ok);
    // A path longer than the screen is wide wraps within it.
    std::string deep = "C:";
    while (deep.size() < 600) deep += "\\报表-2003";
    // The path ends at 602 bytes: 2 for the drive and 50 parts of 12, as each Chinese character
    // takes three bytes in UTF-8. That makes 402 characters.
    EXPECT_EQ(system->messageBoxShow(window->handle(), frontend::openQuestion("Sorvanek", deep)), MessageAnswer::Yes);
    KillTimer(nullptr, timer);
    ASSERT_EQ(BoxWatch::seen.size(), 4u);
    for (const ShownBox& shown : BoxWatch::seen) {
        EXPECT_GE(shown.width, shown.titleNeeds) << shown.title;
        EXPECT_TRUE(shown.textWhole) << shown.title;
    }
    for (std::size_t box = 0; box < 3; ++box) EXPECT_EQ(BoxWatch::seen[box].textLines, 1) << box;
    EXPECT_GT(BoxWatch::seen[3].textLines, 1);
    EXPECT_LE(BoxWatch::seen[3].width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(BoxWatch::seen[0].title, "Sorvanek");
    EXPECT_EQ(BoxWatch::seen[0].captions, (std::vector<std::string>{"", "是(&Y)", "否(&N)"}));
    EXPECT_EQ(BoxWatch::seen[2].title, "Quenmora");
    EXPECT_EQ(BoxWatch::seen[2].captions, (std::vector<std::string>{"确定", "", ""}));
    // A message box disables its owner while it is up; the window must be usable again afterwards.
    EXPECT_TRUE(IsWindowEnabled(window->handle()));
}

std::wstring faceOf(HFONT font) {
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    // Gives the face the system really selected, which can differ from the one the font was asked
    // for by name.
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return face;
}

// A face that is not installed is never taken for one that shows the text:
// the system would make it from a face of its choosing, which may show no
// Latin either. Without one that shows it, the base font is kept.
TEST(DialogFontTest, AMissingFaceLeavesTheBaseFont) {
    const LOGFONTW base = messageFace(96);
    const HFONT plain = CreateFontIndirectW(&base);
    ASSERT_TRUE(fontCovers(plain, L"work main"));
    const std::wstring baseFace = faceOf(plain);
    DeleteObject(plain);
    // A character no font has: nothing covers it, and the base is kept.
    const HFONT kept = fontCovering(base, {L"Sorvanek No Such Face", L"Tahoma"}, L"w\U000F0000");
    EXPECT_EQ(faceOf(kept), baseFace);
    EXPECT_TRUE(fontCovers(kept, L"work main"));
    DeleteObject(kept);
    const HFONT window = dialogFont(96);
    EXPECT_TRUE(fontCovers(window, L"work main"));
    DeleteObject(window);
}

TEST_F(MainWindowTest, EditsTheScopeFromTheDirectoryList) {
    testing::TempTree tree;
    tree.makeDirectory("beta");
    // Made after beta, so that the order checked below comes from the list's sorting and not from
    // the order of creation.
    tree.makeDirectory("Alpha");
    tree.makeDirectory("Alpha\\inner");
    make();
    // Drops the root's last character, the separator, so that it matches the text the scope shows
    // and can be joined with "\\Alpha".
    const std::string root = tree.root().substr(0, tree.root().size() - 1);
    ASSERT_TRUE(window->directoryListOpen(root));
    const HWND dir = control("Dir1");
    // The list starts with the drive and the directories leading to the open one, followed by its
    // two subdirectories, so the first of these is at the count less 2. With C:\, Temp, the root,
    // Alpha and beta that is row 3.
    const int chain = listCount(dir) - 2;
    EXPECT_EQ(window->directoryListIndex(), -1);
    EXPECT_EQ(listText(dir, chain), "Alpha");
    EXPECT_EQ(listText(dir, chain + 1), "beta");
    EXPECT_EQ(listText(dir, 0).substr(1), ":\\");

    click("CmdAdd");
    click("CmdAdd");  // the same text once only
    // A single click highlights an entry; Enter opens it.
    SendMessageW(dir, LB_SETCURSEL, static_cast<WPARAM>(chain), 0);
    EXPECT_EQ(window->directoryListIndex(), 0);
    // With an entry highlighted, Add takes that entry and not the open directory, which is how
    // Alpha gets into the scope before Enter has opened it.
    click("CmdAdd");
    SetFocus(dir);
    key(VK_RETURN, L'\r');
    pump();
    EXPECT_EQ(window->directoryListPath(), root + "\\Alpha");
    EXPECT_EQ(listText(dir, listCount(dir) - 1), "inner");

    const HWND scope = control("List2");
    ASSERT_EQ(listCount(scope), 2);
    EXPECT_EQ(listText(scope, 0), root);
    EXPECT_EQ(listText(scope, 1), root + "\\Alpha");
    click("CmdClear");  // nothing selected: nothing removed
    EXPECT_EQ(listCount(scope), 2);
    SendMessageW(scope, LB_SETCURSEL, 0, 0);
    click("CmdClear");
    ASSERT_EQ(listCount(scope), 1);
    EXPECT_EQ(listText(scope, 0), root + "\\Alpha");
    EXPECT_EQ(SendMessageW(scope, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(MainWindowTest, HandlesInputDuringARunAndKeepsACloseThroughAProbe) {
    make();
    type(control("txtKey"), "a");
    std::vector<std::string> keywords;
    runner->script = [&](search::SearchWindow& w) {
        w.runStarted();
        // Typed and clicked while the run goes on.
        for (const wchar_t unit : std::wstring(L"中b")) PostMessageW(control("txtKey"), WM_CHAR, unit, 1);
        PostMessageW(control("CmdStop"), BM_CLICK, 0, 0);
        // The characters and the Stop click are handled in here, in the order they were posted.
        // The keyword read next is therefore already "a中b", and the click has gone through the
        // runner's stop to set the request.
        w.yield();
        keywords.push_back(w.keyword());
        EXPECT_TRUE(w.stopRequested());
        // A probe holds a workbook: the close is kept, not carried out.
        w.setCanClose(false);
        PostMessageW(window->handle(), WM_CLOSE, 0, 0);
        w.yield();
        EXPECT_FALSE(window->closed());
        EXPECT_TRUE(IsWindowVisible(window->handle()));
        w.setCanClose(true);
        w.examining("next");  // the point between probes carries it out
        EXPECT_TRUE(w.closing());
        w.runEnded();
    };
    click("CmdFind");
    EXPECT_EQ(keywords, std::vector<std::string>{"a中b"});
    EXPECT_TRUE(window->closed());
}

TEST_F(MainWindowTest, SearchesATreeAndAsksBeforeOpeningAResult) {
    testing::TempTree tree;
    const std::string workbook = testing::fixtureBytes("xlwt-basic.xls");
    const std::string first = tree.writeFile("报表.xls", workbook);
    // Same contents as the first file, so both match the keyword and the name filter alone must
    // keep this one out.
    tree.writeFile("other.xls", workbook);
    make(true);
    ASSERT_TRUE(window->directoryListOpen(tree.root()));
    click("CmdAdd");
    type(control("txtKey"), "你好");
    type(control("txtFileName"), "报");
    click("CmdFind");
    const HWND results = control("List1");
    ASSERT_EQ(listCount(results), 1);
    EXPECT_EQ(listText(results, 0), first);
    EXPECT_TRUE(IsWindowEnabled(control("CmdFind")));

    // A double click below the last entry hits none and asks nothing.
    RECT row{};
    SendMessageW(results, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
    const auto at = [&](LONG y) {
        // The sequence the system produces for a double click: press, release, double click in
        // place of the second press, release.
        PostMessageW(results, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.left + 5, y));
        PostMessageW(results, WM_LBUTTONUP, 0, MAKELPARAM(row.left + 5, y));
        PostMessageW(results, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(row.left + 5, y));
        PostMessageW(results, WM_LBUTTONUP, 0, MAKELPARAM(row.left + 5, y));
        pump();
    };
    at(row.bottom + 20);
    EXPECT_TRUE(shell.shown.empty());
    // The same result is asked about twice. No opens nothing and Yes opens it, so two boxes leave
    // a single opened document.
    shell.answers = {MessageAnswer::No, MessageAnswer::Yes};
    at(row.top + 2);
    at(row.top + 2);
    ASSERT_EQ(shell.shown.size(), 2u);
    EXPECT_EQ(shell.shown[0].title, "Sorvanek");
    EXPECT_EQ(shell.shown[0].text, "是否打开文档“" + first + "”？");
    EXPECT_EQ(shell.opened, std::vector<std::string>{first});
}

}  // namespace
}  // namespace sorvanek::window_win32
