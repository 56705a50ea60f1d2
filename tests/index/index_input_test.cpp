// What --index and --from refuse, and how: a clear error and exit status 2,
// and nothing written over a file that is no index.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>

#include "index/index_engines.h"
#include "index/postgresql_server.h"
#include "support/fixtures.h"

namespace sorvanek::testing {
namespace {

// Runs sorvanek-find as a separate process and judges it by its exit status, stdout, stderr and
// what it leaves on disk or in a database. Each test starts from a fresh temporary directory
// holding one workbook, tree/top.xls, in which the keyword "number" is found. Tests then either
// build a bad index by hand and expect a refusal, or make a good one with --index and query it
// with --from. Where the answer should equal a search without an index, that search is run too and
// its output is the expectation.
class Refusals : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory.makeDirectory("tree"));
        ASSERT_TRUE(directory.write("tree/top.xls", fixtureBytes("lo-biff8.xls")));
    }
    const TempDirectory directory;
};

TEST_F(Refusals, AFileThatIsNoIndexIsNamedAndLeftAsItWas) {
    sqlite3* db = nullptr;
    // sqlite3_open makes the file when there is none, but SQLite writes nothing to it until a
    // statement needs it; the table below gives it real contents.
    ASSERT_EQ(sqlite3_open(directory.path("other.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE accounts(name TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // An index as an earlier sorvanek-find made it: its format table says so.
    ASSERT_EQ(sqlite3_open(directory.path("older.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE sorvanek_index(format INTEGER NOT NULL); INSERT INTO sorvanek_index VALUES(2)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string otherBytes = fileBytes(directory.path("other.db"));
    // The literal's closing zero is not copied, so this is 15 characters of SQLite's 16-byte
    // header followed by 4000 filler bytes: it starts like a database and goes wrong at the last
    // byte of the magic string.
    ASSERT_TRUE(directory.write("corrupt.db", "SQLite format 3" + std::string(4000, '\x5a')));
    ASSERT_TRUE(directory.write("text.db", "a list of names\n"));

    struct Case {
        const char* file;
        const char* says;
    };
    // The 5 is the format of SQLite indexes; the PostgreSQL test below expects 4. The two are
    // counted apart, so a change of either format means a change to its own test.
    for (const Case& c : {Case{"other.db", "not an index of sorvanek-find: a database of another kind"},
                          Case{"older.db", "of format 2, this sorvanek-find's of 5: make the index again"},
                          Case{"corrupt.db", "not an index of sorvanek-find"},
                          Case{"text.db", "not an index of sorvanek-find"}}) {
        // Taken once for both forms, so the --from run is also measured against the file as it was
        // before --index touched it.
        const std::string before = fileBytes(directory.path(c.file));
        for (const char* form : {"--index", "--from"}) {
            Lines arguments = {form, directory.path(c.file)};
            // --from takes a keyword before the directories and --index takes none: {"--from",
            // older.db, "number", tree} against {"--index", older.db, tree}.
            if (std::string(form) == "--from") arguments.push_back("number");
            arguments.push_back(directory.path("tree"));
            const WatchedOutcome outcome = runFind(arguments);
            EXPECT_EQ(outcome.status, 2) << c.file << " " << form;
            EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(fileBytes(directory.path(c.file)), before) << c.file << " written by " << form;
        }
    }
    EXPECT_EQ(fileBytes(directory.path("other.db")), otherBytes);
}

// The tables of an earlier format are refused, by the update run as by a
// query, and left as they were: other servers' runs and users' queries may
// still be using them.
TEST_F(Refusals, AServersIndexOfAnEarlierFormatIsNamedAndLeftAsItWas) {
    std::string why;
    PostgresqlServer* server = PostgresqlServer::shared(why);
    // Having no server fails this test, with the reason in the message; the tests built on
    // TestIndex skip instead.
    ASSERT_NE(server, nullptr) << why;
    // Each earlier format as its sorvanek-find left it: a row per cell, then
    // a workbook's cells packed beside its texts' ids.
    struct Earlier {
        int format;
        std::string tables;
    };
    const Earlier earlier[] = {
        {2, "CREATE TABLE cells(workbook bigint, place integer, sheet bigint, \"row\" integer, col integer, text bigint);"
            "INSERT INTO cells VALUES(1, 0, 1, 0, 0, 2)"},
        {3, "CREATE TABLE cells(workbook bigint PRIMARY KEY, packed bytea NOT NULL, texts integer[] NOT NULL);"
            "INSERT INTO cells VALUES(1, '\\x01000002', '{2}')"},
    };
    // The names come back as one sorted line, "cells sorvanek_index" for both formats here, so a
    // table added or dropped changes the text, while the order the server lists them in cannot.
    const std::string tables = "SELECT string_agg(tablename, ' ' ORDER BY tablename) FROM pg_tables WHERE schemaname = 'public'";
    for (const Earlier& index : earlier) {
        // A database for each format, as both create tables of the same names.
        const std::optional<std::string> uri = server->newDatabase();
        ASSERT_TRUE(uri);
        const std::string format = std::to_string(index.format);
        ASSERT_TRUE(server->psql(*uri, "CREATE TABLE sorvanek_index(format integer NOT NULL); INSERT INTO sorvanek_index "
                                       "VALUES(" + format + ");" + index.tables));
        const std::optional<std::string> before = server->psql(*uri, tables + "; SELECT * FROM cells");
        // Without this, a psql that failed before and after would give two empty optionals, which
        // compare equal and prove nothing.
        ASSERT_TRUE(before);
        for (const char* form : {"--index", "--from"}) {
            Lines arguments = {form, *uri};
            if (std::string(form) == "--from") arguments.push_back("number");
            arguments.push_back(directory.path("tree"));
            const WatchedOutcome outcome = runFind(arguments);
            EXPECT_EQ(outcome.status, 2) << form;
            EXPECT_NE(outcome.err.find("of format " + format + ", this sorvanek-find's of 4: make the index again (in a new "
                                       "database, or this one emptied, then --index)"),
                      std::string::npos)
                << outcome.err;
            EXPECT_EQ(outcome.out, "");
            EXPECT_EQ(server->psql(*uri, tables + "; SELECT * FROM cells"), before) << "written by " << form;
        }
    }
}

TEST_F(Refusals, AMissingIndexIsNamedAndNotMade) {
    const std::string missing = directory.path("missing.db");
    const WatchedOutcome outcome = runFind({"--from", missing, "number", directory.path("tree")});
    EXPECT_EQ(outcome.status, 2);
    // The whole message is compared, so nothing else may be printed; the path stands in it twice.
    EXPECT_EQ(outcome.err, "sorvanek-find: " + missing + ": cannot open the index: " + missing + ": No such file\n");
    // F_OK asks only whether the file exists. Opening an SQLite database can create it, so a query
    // must not leave an empty one behind.
    EXPECT_NE(::access(missing.c_str(), F_OK), 0);
}

// A DIR that names no directory fails the run and the others are indexed;
// -s keeps it off stderr, as it does for the live search.
TEST_F(Refusals, ADirThatIsNoDirectoryFailsTheRunAndIsSaidUnlessQuiet) {
    const std::string missing = directory.path("gone");
    for (const bool quiet : {false, true}) {
        // A file for each round, so the quiet run also starts without an index and cannot pass on
        // what the first one stored.
        const std::string index = directory.path(quiet ? "quiet.db" : "said.db");
        Lines arguments = {"--index", index};
        if (quiet) arguments.push_back("-s");
        // The missing directory comes first, so finding top.xls later shows that the run went on
        // past it.
        arguments.insert(arguments.end(), {missing, directory.path("tree")});
        const WatchedOutcome outcome = runFind(arguments);
        EXPECT_EQ(outcome.status, 2) << quiet;
        // Both sides are booleans: the name must be on stderr when quiet is false and absent when
        // it is true.
        EXPECT_EQ(outcome.err.find(missing) != std::string::npos, !quiet) << outcome.err;
        const WatchedOutcome answer = runFind({"--from", index, "number", directory.path("tree")});
        EXPECT_EQ(answer.out, directory.path("tree") + "/top.xls\n") << answer.err;
    }
}

TEST_F(Refusals, AServerThatCannotBeReachedIsNamedWithoutItsPassword) {
    // libpq takes a host that begins with a slash as the directory of a Unix socket. This one is
    // never made, so connecting fails without any network.
    const WatchedOutcome outcome =
        runFind({"--from", "postgresql://reader:secret@/index?host=" + directory.path("no-server"), "number",
                 directory.path("tree")});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("cannot open the index"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find("secret"), std::string::npos) << outcome.err;
}

TEST_F(Refusals, ADirectoryTheIndexDoesNotCoverIsAnErrorTheOthersAreAnswered) {
    const std::string index = directory.path("index.db");
    // It exists but is never indexed, so the error is about what the index covers, not about a
    // missing directory.
    ASSERT_TRUE(directory.makeDirectory("elsewhere"));
    ASSERT_EQ(runFind({"--index", index, directory.path("tree")}).status, 0);
    const WatchedOutcome outcome = runFind({"--from", index, "number", directory.path("elsewhere"), directory.path("tree")});
    EXPECT_EQ(outcome.out, directory.path("tree/top.xls") + "\n");
    EXPECT_EQ(outcome.err, "sorvanek-find: " + directory.path("elsewhere") + ": not in the index " + index + "\n");
    EXPECT_EQ(outcome.status, 2);

    // A directory inside one indexed is covered by it: indexing it alone is refused.
    ASSERT_TRUE(directory.makeDirectory("tree/inner"));
    const WatchedOutcome inner = runFind({"--index", index, directory.path("tree/inner")});
    EXPECT_EQ(inner.status, 2);
    EXPECT_NE(inner.err.find("inside the indexed directory"), std::string::npos) << inner.err;
}

// A DIR given relative to the working directory is indexed and looked up by
// where it lies: answered as the live search names it, and the same relative
// name elsewhere is not the indexed tree, whose cells it never gets.
TEST_F(Refusals, ARelativeDirIsTheDirectoryWhereItLies) {
    const std::string index = directory.path("index.db");
    // Sets the working directory of the child process only; runFind has no way to pass one.
    const auto runIn = [](const std::string& where, const Lines& arguments) {
        WatchOptions options;
        options.workingDirectory = where;
        return runWatched(SORVANEK_FIND, arguments, options);
    };
    ASSERT_EQ(runIn(directory.root(), {"--index", index, "-s", "tree"}).status, 0);

    // Six ways to reach the one indexed directory, by different spellings and from different
    // working directories.
    const struct {
        std::string where;
        std::string dir;
    } cases[] = {{directory.root(), "tree"}, {directory.root(), "./tree/"}, {directory.root(), "tree/"},
                 {directory.path("tree"), "."}, {directory.path("tree"), "./"}, {"/", directory.path("tree")}};
    for (const auto& c : cases) {
        const WatchedOutcome live = runIn(c.where, {"number", c.dir});
        const WatchedOutcome answered = runIn(c.where, {"--from", index, "number", c.dir});
        EXPECT_EQ(answered.out, live.out) << c.where << " " << c.dir;
        // Two empty outputs would also be equal, so a match is required as well.
        EXPECT_NE(answered.out, "") << c.where << " " << c.dir;
        EXPECT_EQ(answered.err, live.err) << c.where << " " << c.dir;
        EXPECT_EQ(answered.status, 0) << c.where << " " << c.dir << answered.err;
    }

    // What an update says of a relative DIR names it as given.
    ASSERT_TRUE(directory.makeDirectory("tree/inner"));
    const WatchedOutcome inner = runIn(directory.root(), {"--index", index, "tree/inner"});
    EXPECT_EQ(inner.status, 2);
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the name as typed, not the full path.
    EXPECT_EQ(inner.err.rfind("sorvanek-find: tree/inner: inside the indexed directory", 0), 0u) << inner.err;

    ASSERT_TRUE(directory.makeDirectory("elsewhere"));
    ASSERT_TRUE(directory.makeDirectory("elsewhere/tree"));
    // Its text does not contain "number", so a match printed below could only have come from the
    // indexed tree's cells.
    ASSERT_TRUE(directory.write("elsewhere/tree/top.xls", "a file of the indexed one's name"));
    const WatchedOutcome other = runIn(directory.path("elsewhere"), {"--from", index, "number", "tree"});
    EXPECT_EQ(other.out, "");
    EXPECT_EQ(other.err, "sorvanek-find: tree: not in the index " + index + "\n");
    EXPECT_EQ(other.status, 2);
}

TEST_F(Refusals, AKeywordOfAHundredThousandCharactersIsLookedForAsTheSearchDoes) {
    const std::string index = directory.path("index.db");
    ASSERT_EQ(runFind({"--index", index, directory.path("tree")}).status, 0);
    // The second keyword is 33333 + 2 + 33333 = 66668 characters, with non-ASCII ones in the
    // middle. Linux limits a single argument to 128 KiB, which both stay under; a much longer one
    // would keep the program from starting.
    for (const std::string& keyword : {std::string(100000, 'n'), std::string(33333, 'x') + "号码" + std::string(33333, 'y')}) {
        const WatchedOutcome live = runFind({"-r", keyword, directory.path("tree")});
        const WatchedOutcome answered = runFind({"--from", index, "-r", keyword, directory.path("tree")});
        EXPECT_EQ(answered.out, live.out);
        EXPECT_EQ(answered.err, live.err);
        // Compared with the live run rather than a fixed number, so the two must agree whatever
        // the search makes of such a keyword.
        EXPECT_EQ(answered.status, live.status);
    }
}

}  // namespace
}  // namespace sorvanek::testing
