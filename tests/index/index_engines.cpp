#include "index/index_engines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "index/postgresql_server.h"
#include "support/fixtures.h"

namespace sorvanek::testing {

WatchedOutcome runFind(const Lines& arguments) { return runWatched(SORVANEK_FIND, arguments); }

TestIndex::TestIndex(const std::string& engine) : engine_(engine) {
    if (engine == "sqlite") {
        location_ = directory_.path("index.sqlite");
        return;
    }
    std::string why;
    PostgresqlServer* server = PostgresqlServer::shared(why);
    if (server == nullptr) {
        std::fprintf(stderr, "PostgreSQL: %s\n", why.c_str());
        return;
    }
    location_ = server->newDatabase().value_or("");
}

std::vector<std::string> indexEngines() { return {"sqlite", "postgresql"}; }

void makeAnswerTree(const TempDirectory& directory) {
    ASSERT_TRUE(directory.makeDirectory("fixtures"));
    for (const auto& entry : std::filesystem::directory_iterator(fixturePath(""))) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".xls")) continue;
        ASSERT_TRUE(directory.write("fixtures/" + name, fileBytes(entry.path())));
    }
    for (const char* folder : {"tree", "tree/sub", "tree/sub/deeper", "tree/dir.xls", "tree/中文目录"}) {
        ASSERT_TRUE(directory.makeDirectory(folder));
    }
    const std::string match = fixtureBytes("lo-biff8.xls");
    ASSERT_TRUE(directory.write("tree/top.xls", match));
    ASSERT_TRUE(directory.write("tree/other.XLS", fixtureBytes("xlwt-basic.xls")));
    ASSERT_TRUE(directory.write("tree/.hidden.xls", fixtureBytes("gnumeric-biff8.xls")));
    ASSERT_TRUE(directory.write("tree/notes.txt", match));
    ASSERT_TRUE(directory.write("tree/sub/inner.xls", fixtureBytes("sheetjs-xlsx.xls")));
    ASSERT_TRUE(directory.write("tree/sub/deeper/deep.xls", fixtureBytes("lo-ods.xls")));
    ASSERT_TRUE(directory.write("tree/dir.xls/within.xls", fixtureBytes("export-gbk-declared.xls")));
    ASSERT_TRUE(directory.write("tree/中文目录/账目.xls", fixtureBytes("gnumeric-biff7-cp936.xls")));
    ASSERT_TRUE(directory.write("tree/sub/kana.xls", "カタカナ\tﾊﾝｶｸ\tＡＢＣ\n1\t2\n"));
    ASSERT_TRUE(directory.write("tree/sub/broken.xls", fixtureBytes("truncated.xls")));
    // A text workbook's sheet is named for its file: here as its cell, which
    // is found by its folded form all the same.
    ASSERT_TRUE(directory.write("tree/sub/Total.xls", "Total\tsum\n"));
    // A long sheet whose first match comes only after thousands of cells.
    std::string ledger;
    for (int row = 0; row < 3000; ++row) ledger += "entry " + std::to_string(row) + "\t" + std::to_string(row * 7919) + "\n";
    ASSERT_TRUE(directory.write("tree/sub/ledger.xls", ledger + "the last number\tcafé\n"));
    ASSERT_EQ(::symlink("../top.xls", directory.path("tree/sub/link.xls").c_str()), 0);
    // A second name of a matching file, which the index holds as a workbook
    // of its own and the search examines once.
    ASSERT_EQ(::link(directory.path("tree/top.xls").c_str(), directory.path("tree/sub/deeper/again.xls").c_str()), 0);
}

}  // namespace sorvanek::testing
