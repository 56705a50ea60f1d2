// The window's behaviour without any toolkit: the start, the message boxes,
// scope editing, the results commands, Find and Stop, the close guard, and
// the face it shows the engine. The cases are those the Qt window's tests
// drive through real controls.
#include <gtest/gtest.h>

#include "fake_view.h"

namespace sorvanek::frontend {
namespace {

using testing::CoreUnderTest;
using Lines = std::vector<std::string>;

// GoogleTest builds a new fixture for each TEST_F, so no test sees the flags, lists or message
// boxes of another.
class WindowCoreTest : public ::testing::Test {
protected:
    CoreUnderTest w;
};

TEST_F(WindowCoreTest, LoadSetsTheApplicationTitleAndAllowsClosing) {
    EXPECT_EQ(w.core.applicationTitle(), "Sorvanek");
    EXPECT_TRUE(w.core.BlnCanClose);
    EXPECT_FALSE(w.core.BlnStop);
    EXPECT_FALSE(w.core.running());
    EXPECT_TRUE(w.view.shown.empty());
}

// One message box: `act` makes the core show it, and `expected` is compared as a whole, including
// the last field, the answer given by default.
struct MessageCase {
    const char* name;
    std::function<void(CoreUnderTest&)> act;
    Message expected;
};

class Messages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(Messages, TextTitleIconAndButtons) {
    CoreUnderTest w;
    GetParam().act(w);
    // Exactly one box, checked before front(), which needs an entry. The open question has no
    // scripted answer, so the view gives the default one and the click runs to its end.
    ASSERT_EQ(w.view.shown.size(), 1u);
    EXPECT_EQ(w.view.shown.front(), GetParam().expected);
}

// The path in the last case holds spaces, a dollar sign and quotes, and must stand in the question
// unchanged. The case names become part of the test names, so they must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AllBoxes, Messages,
    ::testing::Values(
        MessageCase{"About", [](CoreUnderTest& w) { w.core.aboutClick(); },
                    {MessageIcon::Information, "Quenmora", "Sorvanek1.0", MessageButtons::Ok, MessageAnswer::Ok}},
        MessageCase{"NoCriteria", [](CoreUnderTest& w) { w.core.refused(search::Refusal::NoCriteria); },
                    {MessageIcon::Information, "Sorvanek", "请输入搜索条件？", MessageButtons::Ok, MessageAnswer::Ok}},
        MessageCase{"NoScope", [](CoreUnderTest& w) { w.core.refused(search::Refusal::NoScope); },
                    {MessageIcon::Information, "Sorvanek", "请选择搜索范围？", MessageButtons::Ok, MessageAnswer::Ok}},
        MessageCase{"OpenQuestion",
                    [](CoreUnderTest& w) { w.core.resultDoubleClick(std::string("/数据/2003 年/报表 $HOME \"x\".xls")); },
                    {MessageIcon::Question, "Sorvanek", "是否打开文档“/数据/2003 年/报表 $HOME \"x\".xls”？",
                     MessageButtons::YesNo, MessageAnswer::Yes}}),
    [](const auto& param) { return std::string(param.param.name); });

// The window before and after one click. `add` chooses the button: "->" reads `highlighted`, "<-"
// reads `selected`, a position counted from 0.
struct ScopeCase {
    const char* name;
    Lines before;
    std::optional<std::string> highlighted;  // for "->"
    std::optional<std::size_t> selected;     // for "<-"
    bool add;
    Lines after;
};

class ScopeEditing : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(ScopeEditing, TheListAfterOneClick) {
    const ScopeCase& c = GetParam();
    CoreUnderTest w;
    w.view.scope = c.before;
    w.view.highlighted = c.highlighted;
    w.view.selected = c.selected;
    if (c.add) {
        w.core.addClick();
    } else {
        // With /a, /b, /c and position 0 selected, the first press leaves /b, /c. Were the
        // selection still 0 afterwards, the second press would take /b too and leave /c alone.
        w.core.clearClick();
        w.core.clearClick();  // the selection went with the entry: a second press removes nothing
    }
    EXPECT_EQ(w.view.scope, c.after);
    EXPECT_EQ(w.view.highlighted, c.highlighted);  // the directory list's highlight stays
    EXPECT_TRUE(w.view.shown.empty());
}

// Duplicates are found by exact comparison: /top is not added beside /top, but /case is added
// beside /Case, since the two can be different directories.
INSTANTIATE_TEST_SUITE_P(
    Clicks, ScopeEditing,
    ::testing::Values(
        ScopeCase{"AddAppends", {"/a"}, "/top/beta", std::nullopt, true, {"/a", "/top/beta"}},
        ScopeCase{"AddTheRootKeepsItsSeparator", {}, "/", std::nullopt, true, {"/"}},
        ScopeCase{"AddTwiceKeepsOne", {"/a", "/top"}, "/top", std::nullopt, true, {"/a", "/top"}},
        ScopeCase{"EntriesDifferingInCaseAreDistinct", {"/Case"}, "/case", std::nullopt, true, {"/Case", "/case"}},
        ScopeCase{"AddWithAnEmptyDirectoryListAddsNothing", {"/a"}, std::nullopt, std::nullopt, true, {"/a"}},
        ScopeCase{"RemoveTheSelectedEntryOnly", {"/a", "/b", "/c"}, std::nullopt, 0u, false, {"/b", "/c"}},
        ScopeCase{"RemoveTheLast", {"/a", "/b"}, std::nullopt, 1u, false, {"/a"}},
        ScopeCase{"RemoveWithoutASelectionDoesNothing", {"/a"}, std::nullopt, std::nullopt, false, {"/a"}}),
    [](const auto& param) { return std::string(param.param.name); });

struct AnswerCase {
    const char* name;
    MessageAnswer answer;
    bool opened;
};

class OpenResult : public ::testing::TestWithParam<AnswerCase> {};

// The answer is queued before the double click because the box is shown and answered inside that
// call. A box closed without an answer counts as No.
TEST_P(OpenResult, AsksThenOpensOnYesOnly) {
    CoreUnderTest w;
    const std::string path = "/d/\xb1\xa8\xb1\xed.xls";  // a legacy code page's bytes go through as they are
    w.view.results = {"/d/first.xls", path};
    w.view.answers.push_back(GetParam().answer);
    w.core.resultDoubleClick(path);
    EXPECT_EQ(w.view.shown.size(), 1u);
    // The path handed to documentOpen must equal the entry byte for byte; converting it to text on
    // the way would lose bytes that are not UTF-8.
    EXPECT_EQ(w.view.opened, GetParam().opened ? Lines{path} : Lines{});
    EXPECT_EQ(w.view.results.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Answers, OpenResult,
                         ::testing::Values(AnswerCase{"Yes", MessageAnswer::Yes, true},
                                           AnswerCase{"No", MessageAnswer::No, false},
                                           AnswerCase{"ClosedWithoutAnAnswer", MessageAnswer::None, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// nullopt stands for a double click that hit no entry; it must end before the question, as there
// is no path to name in it.
TEST_F(WindowCoreTest, ADoubleClickOffTheEntriesAsksNothing) {
    w.view.results = {"/d/a.xls"};
    w.core.resultDoubleClick(std::nullopt);
    EXPECT_TRUE(w.view.shown.empty());
    EXPECT_TRUE(w.view.opened.empty());
}

// The results are cleared on their own: the scope and the status line, which may still name a
// file, stay as they were.
TEST_F(WindowCoreTest, ClearingTheResultsLeavesEverythingElse) {
    w.view.results = {"/d/a.xls"};
    w.view.scope = {"/d"};
    w.view.status = "正在查阅文件：/d/b.xls";
    w.core.clearResultsClick();
    EXPECT_TRUE(w.view.results.empty());
    EXPECT_EQ(w.view.scope, Lines{"/d"});
    EXPECT_EQ(w.view.status, "正在查阅文件：/d/b.xls");
    EXPECT_TRUE(w.view.shown.empty());
}

TEST_F(WindowCoreTest, FindAndStopGoToTheRunner) {
    bool runningDuringTheRun = false;
    // findClick runs the script before it returns, so running() has to be sampled inside the
    // script; after the call it is false again.
    w.runner->script = [&](search::SearchWindow&) { runningDuringTheRun = w.core.running(); };
    w.core.stopClick();
    EXPECT_EQ(w.runner->stops, 1);
    // The runner sets the stop request through the engine's interface, and it shows up in the
    // core's own flag. The flag is still set when Find is clicked next, and Find reaches the
    // runner all the same.
    EXPECT_TRUE(w.core.BlnStop);
    w.core.findClick();
    EXPECT_EQ(w.runner->finds, 1);
    EXPECT_TRUE(runningDuringTheRun);
    EXPECT_FALSE(w.core.running());
}

TEST_F(WindowCoreTest, TheEngineReadsAndWritesTheControls) {
    // The same object seen through the engine's interface: the test acts as the user through `w`
    // and as the engine through this reference.
    search::SearchWindow& engineSide = w.core;
    // The blanks around the keyword must survive; the core passes on what was typed without
    // trimming it.
    w.core.keywordChanged(" 合计 ");
    w.core.nameFilterChanged("报表");
    EXPECT_EQ(engineSide.keyword(), " 合计 ");
    const std::uint64_t revision = engineSide.keywordRevision();
    w.core.keywordChanged("合计");
    EXPECT_EQ(engineSide.keyword(), "合计");
    // Only a difference is promised: the revision tells the engine that the keyword changed, not
    // by how much.
    EXPECT_NE(engineSide.keywordRevision(), revision);
    EXPECT_EQ(engineSide.nameFilter(), "报表");
    EXPECT_FALSE(engineSide.recursive());
    // The box is ticked after the first reading, and the next reading sees it, so the core asks
    // the view on each call and keeps no copy.
    w.view.subdirectories = true;
    EXPECT_TRUE(engineSide.recursive());

    w.view.scope = {"/a", "/b"};
    EXPECT_EQ(engineSide.scopeCount(), 2u);
    EXPECT_EQ(engineSide.scopeEntry(1), std::optional<std::string>("/b"));
    // The fake's scopeListEntry throws past the end, so the empty answer has to come from the
    // core.
    EXPECT_EQ(engineSide.scopeEntry(2), std::nullopt);  // past the end once the list has shrunk

    engineSide.appendResult({"/d/一.xls", {}});
    engineSide.appendResult({"/d/一.xls", {}});
    EXPECT_EQ(w.view.results, (Lines{"/d/一.xls", "/d/一.xls"}));  // no duplicate test for results
    engineSide.clearResults();
    EXPECT_TRUE(w.view.results.empty());
    // Find is disabled from runStarted to runEnded, and runEnded also empties the status line that
    // examining filled.
    engineSide.runStarted();
    EXPECT_FALSE(w.view.findEnabled);
    engineSide.examining("/d/一.xls");
    EXPECT_EQ(w.view.status, "正在查阅文件：/d/一.xls");
    engineSide.runEnded();
    EXPECT_EQ(w.view.status, "");
    EXPECT_TRUE(w.view.findEnabled);
    // NoScope comes first so that the count of 0 shows it leaves the focus alone; NoCriteria then
    // moves the focus to the keyword box. Both show a message, which makes two.
    engineSide.refused(search::Refusal::NoScope);
    EXPECT_EQ(w.view.keywordFocused, 0);
    engineSide.refused(search::Refusal::NoCriteria);
    EXPECT_EQ(w.view.keywordFocused, 1);
    EXPECT_EQ(w.view.shown.size(), 2u);
}

// The close guard. Each case starts a run, then, at a turn of the window,
// the user clicks the close box; `inProbe` says whether a probe holds a
// workbook at that moment.
TEST_F(WindowCoreTest, CloseWhileIdleIsAccepted) {
    w.view.clickCloseBox();
    EXPECT_TRUE(w.view.closed);
    // Nothing is running, so there is no run to end and the closing flag stays down.
    EXPECT_FALSE(w.core.BlnClosing);
}

// The close box is clicked in a turn of events while no probe holds a workbook: the click is
// accepted, and the stop and closing flags tell the run to end.
TEST_F(WindowCoreTest, CloseBetweenProbesEndsTheRunAtOnce) {
    w.runner->script = [&](search::SearchWindow& run) {
        // Cleared first, so that a stop request seen later can only come from the close.
        run.setStopRequest(false);
        w.view.duringTurns.push_back([&] { w.view.clickCloseBox(); });
        EXPECT_TRUE(w.yieldUntil([&] { return w.view.closed; }));
        EXPECT_TRUE(run.stopRequested());
        EXPECT_TRUE(run.closing());
    };
    w.core.findClick();
    EXPECT_TRUE(w.view.closed);
    // The user's own click closed the window, so the core has no close of its own to ask for.
    EXPECT_EQ(w.view.closeRequests, 0);
}

// One way for a refused close to be carried out later, once the probe has let go of its workbook.
struct KeptCloseCase {
    const char* name;
    // What the run does once its probe has returned.
    std::function<void(CoreUnderTest&, search::SearchWindow&)> afterTheProbe;
};

class KeptClose : public ::testing::TestWithParam<KeptCloseCase> {};

// The click falls in the first turn, while the probe holds a workbook, so it is refused but
// remembered. Once closing is allowed again, the case's step, or else the end of the run, carries
// it out.
TEST_P(KeptClose, IsRefusedDuringTheProbeAndCarriedOutAtTheNextPointBetweenProbes) {
    CoreUnderTest w;
    w.runner->script = [&](search::SearchWindow& run) {
        run.setStopRequest(false);
        run.setCanClose(false);  // a probe holds a workbook
        w.view.duringTurns.push_back([&] { w.view.clickCloseBox(); });
        ASSERT_TRUE(w.yieldUntil([&] { return w.view.turns >= 1; }));
        // Refused for now, without a word, and the probe goes on undisturbed.
        EXPECT_FALSE(w.view.closed);
        // The refused click must not raise the stop request, which would cut short the probe under
        // way.
        EXPECT_FALSE(run.stopRequested());
        // Four more turns pass with the close still waiting: a remembered close must not slip
        // through while the probe runs.
        ASSERT_TRUE(w.yieldUntil([&] { return w.view.turns >= 5; }));
        EXPECT_FALSE(w.view.closed);
        run.setCanClose(true);
        GetParam().afterTheProbe(w, run);
    };
    w.core.findClick();
    EXPECT_TRUE(w.view.closed);
    // The core asks for the close itself this time, and just once: when a step inside the run has
    // already closed the window, the end of the run must not ask again.
    EXPECT_EQ(w.view.closeRequests, 1);
    EXPECT_TRUE(w.view.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Points, KeptClose,
    ::testing::Values(
        KeptCloseCase{"AtTheNextYield",
                      [](CoreUnderTest& w, search::SearchWindow& run) {
                          // The limit of 1 makes the very first yield after the probe the one that
                          // has to close.
                          EXPECT_TRUE(w.yieldUntil([&] { return w.view.closed; }, 1));
                          EXPECT_TRUE(run.closing());
                      }},
        // The next workbook is named on the status line before its probe.
        KeptCloseCase{"BeforeTheNextProbe",
                      [](CoreUnderTest& w, search::SearchWindow& run) {
                          // Closing here, before the probe begins, keeps the next workbook from
                          // being opened for a run that is over.
                          run.examining("/d/b.xls");
                          EXPECT_TRUE(w.view.closed);
                          EXPECT_TRUE(run.closing());
                      }},
        KeptCloseCase{"AtTheEndOfTheRun", [](CoreUnderTest& w, search::SearchWindow&) {
                          // Allowing the close does not carry it out by itself: the window is
                          // still open here, and closes as findClick finishes.
                          EXPECT_FALSE(w.view.closed);
                      }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(WindowCoreTest, AKeptCloseIsDroppedOnceAnotherCloseWasAccepted) {
    // The flag is set by hand, without a run: the first click is refused and remembered, the
    // second accepted.
    w.core.BlnCanClose = false;
    w.view.clickCloseBox();
    w.core.BlnCanClose = true;
    w.view.clickCloseBox();
    ASSERT_TRUE(w.view.closed);
    // If the first click were still remembered, a later call into the core could ask the closed
    // window to close again, and closeRequests would count it.
    w.core.setStatus("");
    EXPECT_EQ(w.view.closeRequests, 0);
}

}  // namespace
}  // namespace sorvanek::frontend
