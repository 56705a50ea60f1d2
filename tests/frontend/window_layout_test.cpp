// The window's layout table, which every view builds from.
#include <gtest/gtest.h>

#include <set>

#include "frontend/window_layout.h"

namespace sorvanek::frontend {
namespace {

TEST(WindowLayout, TabVisitsTheControlsInTheDrawnOrder) {
    const std::vector<std::string_view> expected{"Dir1",   "Drive1",  "CmdAdd", "List2",     "txtFileName", "CmdStop",
                                                 "CmdFind", "txtKey", "List1",  "ChkSubDir", "CmdClear"};
    // The order must match name by name and be complete, so a control added to the tab order needs
    // its place in this list too.
    EXPECT_EQ(tabOrder(), expected);
}

TEST(WindowLayout, NamesAndTabPositionsAreUniqueAndContainersExist) {
    std::set<std::string_view> names;
    std::set<int> tabs;
    for (const ControlLayout& control : kWindowControls) {
        // insert() reports false in second when the value is already present, which is how a
        // duplicate shows.
        EXPECT_TRUE(names.insert(control.name).second) << control.name;
        EXPECT_TRUE(tabs.insert(control.tab).second) << control.name;
        // An empty container name marks a control that lies in no frame.
        if (!control.container.empty()) {
            EXPECT_EQ(controlLayout(control.container).kind, ControlKind::Frame) << control.name;
        }
        // A twip is 1/1440 inch, so at 96 dots per inch 15 of them make a pixel: 7860 twips are
        // 524 pixels, while 7865 would fall between two.
        for (const int twips : {control.place.left, control.place.top, control.place.width, control.place.height}) {
            EXPECT_EQ(twips % kTwipsPerPixel, 0) << control.name;  // whole pixels at 96 dots per inch
        }
    }
}

TEST(WindowLayout, TheClientAreaAndTheStatusBarInPixels) {
    EXPECT_EQ(pixels(kClientArea.width), 524);
    EXPECT_EQ(pixels(kClientArea.height), 435);
    const Twips bar = controlLayout("StatusBar1").place;
    EXPECT_EQ(bar.top + bar.height, kClientArea.height);  // docked to the bottom
    EXPECT_EQ(bar.width, kClientArea.width);
}

}  // namespace
}  // namespace sorvanek::frontend
