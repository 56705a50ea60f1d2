#pragma once

#include <optional>
#include <string>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "frontend/search_runner.h"
#include "frontend/window_core.h"
#include "frontend/window_view.h"
#include "window_win32/shell_windows.h"

namespace sorvanek::window_win32 {

// The controls' identifiers, in the order of the window's layout; a test
// finds each control by its identifier. None is IDOK or IDCANCEL, which the
// dialog manager sends for Enter and Esc: those start no command here.
enum ControlId : int {
    kFrame2 = 100, kLabel1, kTxtKey, kLabel2, kTxtFileName, kCmdFind, kCmdStop, kFrame1, kDrive1, kDir1, kCmdAdd,
    kCmdClear, kList2, kChkSubDir, kFrame3, kList1, kStatusBar1,
};
enum MenuId : int { kMenuExit = 200, kMenuClear, kMenuAbout2 };

// The control of that layout name's identifier.
int controlId(std::string_view name);

// The tool's one window with the system's standard controls: a Win32 view
// over the window's behaviour in WindowCore. Find runs the engine on this
// thread, the engine's yields handling the window's messages meanwhile.
class MainWindow final : private frontend::WindowView, public frontend::WindowCore {
public:
    // `clock` says when the engine's yields are due to handle messages.
    MainWindow(const frontend::SearchRunnerFactory& makeRunner, Shell& shell,
               frontend::CoarseClock& clock = frontend::programClock());
    ~MainWindow() override;

    HWND handle() const { return window_; }
    HWND control(int id) const { return GetDlgItem(window_, id); }
    // Whether the window has closed (it is then destroyed).
    bool closed() const { return closed_; }
    // The dots per inch the window is laid out for.
    UINT dpi() const { return dpi_; }
    // The tooltip over the results list.
    HWND resultsTip() const { return resultsTip_; }

    // Shows the window centred, the focus on the directory list.
    void show();
    // Handles one message as the window's loop does: the dialog keys (Tab,
    // Alt with a menu's access key), Enter on a button or the directory list.
    void dispatch(MSG& message);
    // Runs the window's messages until it has closed.
    void run();

    // The directory list's open directory and the position of its
    // highlighted entry (-1 the open directory, -2 its parent, ...).
    std::string directoryListPath() const;
    int directoryListIndex() const;
    bool directoryListOpen(const std::string& directory);

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK resultsListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                 DWORD_PTR data);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void command(int id, int code);
    void showOnTaskbar(bool shown);
    void createControls();
    void createMenus();
    void applyLayout();
    void applyFont();
    // The button's picture for its state: a disabled one is greyed.
    void showButtonPicture(int id);
    void fillDrives();
    void openHighlightedDirectory();
    void drawDirectoryEntry(const DRAWITEMSTRUCT& item);
    void resultsListDoubleClicked();
    // The result row at a point of the list's client area; -1 where none is.
    int resultsRowAt(POINT point) const;
    void createResultsTip(HWND list);
    // Shows the tip of the result at `row` (-1: none) from now on.
    void resultsTipFollow(int row);
    // Asks to open the result at `row`; nothing when there is none.
    void resultsListOpen(int row);
    int scaled(int pixels) const;

    // WindowView
    bool subdirectoryBoxTicked() const override;
    std::optional<std::string> directoryListHighlighted() const override;
    std::size_t scopeListCount() const override;
    std::string scopeListEntry(std::size_t position) const override;
    void scopeListAppend(const std::string& path) override;
    std::optional<std::size_t> scopeListSelected() const override;
    void scopeListRemove(std::size_t position) override;
    void resultsListClear() override;
    void resultsListAppend(const search::SearchResult& result) override;
    void statusLineSet(const std::string& text) override;
    void keywordBoxFocus() override;
    void findButtonEnable(bool enabled) override;
    frontend::MessageAnswer messageBoxShow(const frontend::Message& message) override;
    void documentOpen(const std::string& path) override;
    void windowClose() override;
    void eventsHandle() override;

    Shell& shell_;
    HWND owner_ = nullptr;   // never shown: an owned window has no taskbar button
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    HFONT arrowFont_ = nullptr;  // of "->" and "<-"
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HIMAGELIST findPictures_ = nullptr;
    HIMAGELIST disabledFindPictures_ = nullptr;
    HIMAGELIST stopPictures_ = nullptr;
    HICON openFolder_ = nullptr;
    HICON closedFolder_ = nullptr;
    UINT dpi_ = 96;
    bool closed_ = false;
    bool destroyAfterRun_ = false;
    std::optional<POINT> resultsDoubleClick_;
    std::optional<RECT> placeBeforeMinimized_;
    std::vector<std::string> drives_;
    std::vector<std::string> directoryRows_;  // the chain from the root, then the subdirectories
    int directoryChainLength_ = 0;
    std::vector<std::string> scopePaths_;
    std::vector<std::string> resultPaths_;
    std::vector<std::string> resultTips_;  // each result's first match, as "SHEET!REF: TEXT"
    HWND resultsTip_ = nullptr;
    int resultsTipRow_ = -1;
};

}  // namespace sorvanek::window_win32
