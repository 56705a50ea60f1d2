#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace sorvanek::frontend {

// The window as it was drawn: each control with its kind, container,
// caption, place and tab position, and the menus. Places are twips (1/1440
// inch) relative to the container; a view turns them into pixels at 15
// twips a pixel (96 dots per inch) and scales those as the screen asks.
// Captions are UTF-8; "&" marks the access key that follows it.
enum class ControlKind { Frame, Label, TextBox, PictureButton, TextButton, DriveList, DirectoryList, ListBox, CheckBox,
                         StatusBar };

struct Twips {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct ControlLayout {
    std::string_view name;
    ControlKind kind;
    std::string_view container;  // empty: the window's client area
    std::string_view caption;
    Twips place;  // a label takes the size of its text from this place's corner
    int tab;      // position in the tab order
};

inline constexpr int kTwipsPerPixel = 15;
constexpr int pixels(int twips) { return twips / kTwipsPerPixel; }

// The client area, inside the borders and below the menu bar.
inline constexpr Twips kClientArea{0, 0, 7860, 6525};

inline constexpr std::array<ControlLayout, 17> kWindowControls{{
    {"Frame2", ControlKind::Frame, "", "", {0, 0, 7815, 1335}, 5},
    {"Label1", ControlKind::Label, "Frame2", "包含文字：", {240, 360, 900, 180}, 11},
    {"txtKey", ControlKind::TextBox, "Frame2", "", {1200, 240, 3975, 390}, 9},
    {"Label2", ControlKind::Label, "Frame2", "文档名称：", {240, 960, 900, 180}, 10},
    {"txtFileName", ControlKind::TextBox, "Frame2", "", {1200, 840, 3975, 375}, 6},
    {"CmdFind", ControlKind::PictureButton, "Frame2", "查找", {5400, 240, 855, 855}, 8},
    {"CmdStop", ControlKind::PictureButton, "Frame2", "停止", {6480, 240, 855, 855}, 7},
    {"Frame1", ControlKind::Frame, "", "搜索范围", {0, 1440, 7815, 2415}, 0},
    {"Drive1", ControlKind::DriveList, "Frame1", "", {120, 240, 2655, 300}, 2},
    {"Dir1", ControlKind::DirectoryList, "Frame1", "", {120, 600, 2655, 1560}, 1},
    {"CmdAdd", ControlKind::TextButton, "Frame1", "->", {3120, 480, 855, 375}, 3},
    {"CmdClear", ControlKind::TextButton, "Frame1", "<-", {3120, 1200, 855, 375}, 15},
    {"List2", ControlKind::ListBox, "Frame1", "", {4200, 240, 3495, 1680}, 4},
    {"ChkSubDir", ControlKind::CheckBox, "Frame1", "包含子目录", {4200, 2040, 3495, 255}, 14},
    {"Frame3", ControlKind::Frame, "", "查找结果", {0, 3960, 7815, 2175}, 12},
    {"List1", ControlKind::ListBox, "Frame3", "", {120, 240, 7575, 1830}, 13},
    {"StatusBar1", ControlKind::StatusBar, "", "", {0, 6150, 7860, 375}, 16},
}};

struct MenuLayout {
    std::string_view name;
    std::string_view caption;
    std::string_view item;
    std::string_view itemCaption;
};

// The menu bar, left to right; each menu has one item and no shortcut keys.
inline constexpr std::array<MenuLayout, 3> kWindowMenus{{
    {"mnuFile", "文件(&F)", "Exit", "退出(&X)"},
    {"mnuRes", "结果(&R)", "mnuClear", "清除查找结果(&C)"},
    {"mnuAbout", "关于(&A)", "mnuAbout2", "关于..."},
}};

// The control of that name; the name must be one of kWindowControls.
const ControlLayout& controlLayout(std::string_view name);

// The controls that take the focus, in the order Tab visits them (frames,
// labels and the status bar are passed over). The first has the focus when
// the window is first shown.
std::vector<std::string_view> tabOrder();

}  // namespace sorvanek::frontend
