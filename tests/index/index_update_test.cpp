// `sorvanek-find --index` run again over a tree that changed: the index then
// answers as the live search does over the tree as it is, what did not
// change is not read again, and a run killed on its way leaves an index that
// answers and that the next run completes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "index/index_engines.h"
#include "support/fixtures.h"
#include "support/unprivileged_user_posix.h"

extern char** environ;

namespace sorvanek::testing {
namespace {

// The searches each step is checked with: every cell of every workbook,
// and a keyword's first matches.
const std::vector<Lines> kChecks = {
    {"-r", "--every", "-n", "xls", "--", ""},
    {"-r", "--where", "--", "number"},
};

void expectAnswersAsLive(const TestIndex& index, const std::string& root, const std::string& step) {
    for (Lines arguments : kChecks) {
        arguments.push_back(root);
        Lines fromIndex = {"--from", index.location()};
        fromIndex.insert(fromIndex.end(), arguments.begin(), arguments.end());
        const WatchedOutcome expected = runFind(arguments);
        const WatchedOutcome answered = runFind(fromIndex);
        EXPECT_EQ(answered.out, expected.out) << step;
        EXPECT_EQ(answered.err, expected.err) << step;
        EXPECT_EQ(answered.status, expected.status) << step;
    }
}

// The row an SQLite index keeps for `path`: the same row after a run means
// the workbook was not read again.
std::int64_t rowOf(const std::string& index, const std::string& path) {
    sqlite3* db = nullptr;
    std::int64_t id = -1;
    if (sqlite3_open_v2(index.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT id FROM workbooks WHERE path = ?", -1, &statement, nullptr);
        sqlite3_bind_blob(statement, 1, path.data(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) id = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return id;
}

class Update : public ::testing::TestWithParam<std::string> {};

struct Step {
    const char* name;
    std::function<void(const TempDirectory&)> change;
};

TEST_P(Update, AnswersAsTheLiveSearchAfterEveryChange) {
    // Unprivileged, so that a file made unreadable is unreadable.
    const UnprivilegedUser user;
    const TempDirectory tree;
    TestIndex index(GetParam());
    if (!index.available()) GTEST_SKIP() << GetParam() << " cannot be had here";
    ASSERT_TRUE(tree.makeDirectory("a"));
    ASSERT_TRUE(tree.makeDirectory("a/sub"));
    ASSERT_TRUE(tree.write("a/top.xls", fixtureBytes("lo-biff8.xls")));
    ASSERT_TRUE(tree.write("a/sub/inner.xls", fixtureBytes("sheetjs-xlsx.xls")));
    ASSERT_TRUE(tree.write("a/sub/broken.xls", fixtureBytes("truncated.xls")));
    ASSERT_TRUE(tree.write("a/other.xls", fixtureBytes("xlwt-basic.xls")));

    const std::vector<Step> steps = {
        {"Indexed", [](const TempDirectory&) {}},
        {"Modified", [](const TempDirectory& t) { ASSERT_TRUE(t.write("a/top.xls", fixtureBytes("lo-ods.xls"))); }},
        {"Added", [](const TempDirectory& t) { ASSERT_TRUE(t.write("a/sub/new.xls", fixtureBytes("gnumeric-biff8.xls"))); }},
        {"Deleted", [](const TempDirectory& t) { ASSERT_EQ(::unlink(t.path("a/other.xls").c_str()), 0); }},
        {"DamagedReplaced",
         [](const TempDirectory& t) { ASSERT_TRUE(t.write("a/sub/broken.xls", fixtureBytes("lo-xlsx.xls"))); }},
        {"MadeUnreadable", [](const TempDirectory& t) { ASSERT_EQ(::chmod(t.path("a/top.xls").c_str(), 0), 0); }},
        {"MadeReadable", [](const TempDirectory& t) { ASSERT_EQ(::chmod(t.path("a/top.xls").c_str(), 0644), 0); }},
        {"TextAdded", [](const TempDirectory& t) { ASSERT_TRUE(t.write("a/text.xls", fixtureBytes("gnumeric-csv.xls"))); }},
        {"TextRenamed",
         [](const TempDirectory& t) { ASSERT_EQ(::rename(t.path("a/text.xls").c_str(), t.path("a/named.xls").c_str()), 0); }},
        {"DirectoryRenamed",
         [](const TempDirectory& t) { ASSERT_EQ(::rename(t.path("a/sub").c_str(), t.path("a/moved").c_str()), 0); }},
    };
    for (const Step& step : steps) {
        const std::int64_t innerRow = rowOf(index.location(), tree.path("a/sub/inner.xls"));
        step.change(tree);
        const WatchedOutcome run = runFind({"--index", index.location(), "-s", tree.path("a")});
        EXPECT_EQ(run.status, std::string(step.name) == "MadeUnreadable" ? 2 : 0) << step.name << run.err;
        expectAnswersAsLive(index, tree.path("a"), step.name);
        if (std::string(step.name) == "DirectoryRenamed" && GetParam() == "sqlite") {
            EXPECT_EQ(rowOf(index.location(), tree.path("a/moved/inner.xls")), innerRow) << "read again";
        }
    }
}

// A workbook with two names, one of which the user cannot come to at query
// time: the live search lists it under the name it can reach, and so must
// the index, whichever name the walk meets first.
TEST_P(Update, AWorkbookIsListedUnderTheNameTheUserCanStillReach) {
    const UnprivilegedUser user;
    for (const char* hidden : {"a/one", "a/two"}) {
        const TempDirectory tree;
        TestIndex index(GetParam());
        if (!index.available()) GTEST_SKIP() << GetParam() << " cannot be had here";
        ASSERT_TRUE(tree.makeDirectory("a"));
        ASSERT_TRUE(tree.makeDirectory("a/one"));
        ASSERT_TRUE(tree.makeDirectory("a/two"));
        ASSERT_TRUE(tree.write("a/one/top.xls", fixtureBytes("lo-biff8.xls")));
        ASSERT_EQ(::link(tree.path("a/one/top.xls").c_str(), tree.path("a/two/top.xls").c_str()), 0);
        const WatchedOutcome run = runFind({"--index", index.location(), "-s", tree.path("a")});
        ASSERT_EQ(run.status, 0) << run.err;

        ASSERT_EQ(::chmod(tree.path(hidden).c_str(), 0), 0);
        expectAnswersAsLive(index, tree.path("a"), hidden);
        ASSERT_EQ(::chmod(tree.path(hidden).c_str(), 0755), 0);
    }
}

bool hasIndexNamed(const std::string& index, const std::string& name) {
    sqlite3* db = nullptr;
    bool found = false;
    if (sqlite3_open_v2(index.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        found = sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return found;
}

// Runs `sql` on the SQLite index, as a hand (or a damaged disk) would.
bool executeOn(const std::string& index, const char* sql) {
    sqlite3* db = nullptr;
    const bool done = sqlite3_open(index.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

// An index made before the faulted workbooks had an index of their own
// answers as it did, and its next update run adds that index.
TEST(OlderIndex, AnswersWithoutTheFaultedWorkbooksIndexAndGetsItNext) {
    const TempDirectory tree;
    TestIndex index("sqlite");
    ASSERT_TRUE(tree.makeDirectory("a"));
    ASSERT_TRUE(tree.write("a/top.xls", fixtureBytes("lo-biff8.xls")));
    ASSERT_TRUE(tree.write("a/broken.xls", fixtureBytes("truncated.xls")));
    ASSERT_EQ(runFind({"--index", index.location(), "-s", tree.path("a")}).status, 0);
    ASSERT_TRUE(executeOn(index.location(), "DROP INDEX workbooks_faulted"));

    expectAnswersAsLive(index, tree.path("a"), "without the index");
    ASSERT_EQ(runFind({"--index", index.location(), "-s", tree.path("a")}).status, 0);
    EXPECT_TRUE(hasIndexNamed(index.location(), "workbooks_faulted"));
    expectAnswersAsLive(index, tree.path("a"), "with the index");
}

// A workbook's stored cells damaged (by hand, or the disk): the query that
// reads them and the update that must replace them both stop with exit
// status 2 and say what to do, rather than answering or writing from them.
TEST(DamagedIndex, CellsThatCannotBeReadStopTheQueryAndTheUpdateAndSaySo) {
    const TempDirectory tree;
    TestIndex index("sqlite");
    ASSERT_TRUE(tree.makeDirectory("a"));
    ASSERT_TRUE(tree.write("a/top.xls", fixtureBytes("lo-biff8.xls")));
    ASSERT_EQ(runFind({"--index", index.location(), "-s", tree.path("a")}).status, 0);
    ASSERT_TRUE(executeOn(index.location(), "UPDATE cells SET packed = x'ffffffff'"));

    const WatchedOutcome query = runFind({"--from", index.location(), "-r", "--where", "--", "number", tree.path("a")});
    EXPECT_EQ(query.status, 2);
    EXPECT_EQ(query.out, "");
    EXPECT_NE(query.err.find("a workbook's cells are damaged: make the index again"), std::string::npos) << query.err;

    ASSERT_TRUE(tree.write("a/top.xls", fixtureBytes("lo-ods.xls")));
    const WatchedOutcome update = runFind({"--index", index.location(), "-s", tree.path("a")});
    EXPECT_EQ(update.status, 2);
    EXPECT_NE(update.err.find("a workbook's cells are damaged: make the index again"), std::string::npos) << update.err;
}

// Starts sorvanek-find with `arguments`, its output thrown away.
pid_t start(const Lines& arguments) {
    std::vector<std::string> all = {SORVANEK_FIND};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawn(&pid, SORVANEK_FIND, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A tree of many small workbooks, so that a run takes a while.
void makeManyWorkbooks(const TempDirectory& tree, int count) {
    const std::string workbook = fixtureBytes("lo-biff8.xls");
    const std::string other = fixtureBytes("sheetjs-xlsx.xls");
    ASSERT_TRUE(tree.makeDirectory("many"));
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 0) {
            ASSERT_TRUE(tree.makeDirectory("many/" + std::to_string(i / 100)));
        }
        ASSERT_TRUE(tree.write("many/" + std::to_string(i / 100) + "/" + std::to_string(i) + ".xls", i % 3 == 0 ? other : workbook));
    }
}

TEST_P(Update, KilledOnItsWayLeavesAnIndexThatAnswersAndIsCompletedNext) {
    const TempDirectory tree;
    TestIndex index(GetParam());
    if (!index.available()) GTEST_SKIP() << GetParam() << " cannot be had here";
    makeManyWorkbooks(tree, 3000);
    const pid_t run = start({"--index", index.location(), "-j", "2", tree.path("many")});
    ASSERT_GT(run, 0);
    // Killed once it has begun to write (or found ended: the test then
    // proves less, but still holds): its walk is in the index, and for
    // SQLite its journal has grown. However slow the machine, the run is
    // waited for, not a clock.
    const std::string journal = index.location() + "-wal";
    int status = 0;
    bool ended = false;
    for (;; std::this_thread::sleep_for(std::chrono::milliseconds(1))) {
        if (::waitpid(run, &status, WNOHANG) == run) {
            ended = true;
            break;
        }
        struct stat info {};
        const bool grown = GetParam() != "sqlite" || (::stat(journal.c_str(), &info) == 0 && info.st_size > 100000);
        if (!grown) continue;
        const int answered = runFind({"--from", index.location(), "-r", "number", tree.path("many")}).status;
        if (answered == 0 || answered == 1) break;
    }
    if (!ended) {
        ::kill(run, SIGKILL);
        ::waitpid(run, &status, 0);
    }

    const WatchedOutcome partial = runFind({"--from", index.location(), "-r", "number", tree.path("many")});
    EXPECT_TRUE(partial.status == 0 || partial.status == 1) << partial.err;
    EXPECT_EQ(partial.err, "");
    const WatchedOutcome completed = runFind({"--index", index.location(), tree.path("many")});
    EXPECT_EQ(completed.status, 0) << completed.err;
    expectAnswersAsLive(index, tree.path("many"), "completed");
}

TEST_P(Update, AQueryWhileARunWritesAnswersFromWhatWasCommitted) {
    const TempDirectory tree;
    TestIndex index(GetParam());
    if (!index.available()) GTEST_SKIP() << GetParam() << " cannot be had here";
    makeManyWorkbooks(tree, 1500);
    ASSERT_EQ(runFind({"--index", index.location(), tree.path("many")}).status, 0);
    // Every workbook changed, so that the second run writes them all anew.
    ASSERT_TRUE(tree.write("many/0/0.xls", fixtureBytes("lo-ods.xls")));
    for (int i = 1; i < 1500; ++i) {
        const std::string path = tree.path("many/" + std::to_string(i / 100) + "/" + std::to_string(i) + ".xls");
        ASSERT_TRUE(tree.write(path.substr(tree.root().size() + 1), i % 3 == 0 ? fixtureBytes("lo-biff8.xls")
                                                                                 : fixtureBytes("sheetjs-xlsx.xls")));
    }
    const pid_t run = start({"--index", index.location(), "-j", "2", tree.path("many")});
    ASSERT_GT(run, 0);
    for (int i = 0; i < 10; ++i) {
        const WatchedOutcome answered = runFind({"--from", index.location(), "-r", "number", tree.path("many")});
        EXPECT_EQ(answered.status, 0) << answered.err;
        EXPECT_EQ(answered.err, "");
    }
    int status = 0;
    ::waitpid(run, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    expectAnswersAsLive(index, tree.path("many"), "after the run");
}

INSTANTIATE_TEST_SUITE_P(Engines, Update, ::testing::ValuesIn(indexEngines()));

}  // namespace
}  // namespace sorvanek::testing
