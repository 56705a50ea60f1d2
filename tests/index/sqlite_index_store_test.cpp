// What the SQLite store keeps in memory while it writes: the digests of
// the stored texts, which must never name a text that the file does not
// hold, whether the writer's own transaction was rolled back or another
// run wrote while the digests were being read. And what a query reads on
// connections of its own besides its transaction's: the state that
// transaction reads, whatever a run commits meanwhile.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "index/index_store.h"
#include "support/temp_directory_posix.h"

namespace sorvanek::index {
namespace {

WorkbookRecord workbookOf(const std::string& path, const std::vector<std::string>& texts) {
    WorkbookRecord record;
    record.path = path;
    record.directory = "/tree/";
    record.sheets = {"Sheet1"};
    for (std::uint32_t row = 0; row < texts.size(); ++row) {
        record.texts.push_back(ReadText{texts[row], texts[row], digestOf(texts[row])});
        record.cells.push_back(ReadCell{0, row, 0, row});
    }
    return record;
}

std::int64_t countOf(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::int64_t count = -1;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            count = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

// The cells that hold a text containing `folded`, as a query finds them.
std::vector<std::string> cellsHolding(IndexStore& store, const std::string& folded) {
    std::vector<std::int64_t> ids;
    EXPECT_EQ(store.textsContaining(folded, [&](std::int64_t id, std::string_view) { ids.push_back(id); }),
              std::nullopt);
    std::vector<std::string> cells;
    EXPECT_EQ(store.cellsWithTexts(
                  ids, false, [&](std::int64_t, std::int64_t, const CellRecord& cell) { cells.push_back(cell.text); }),
              std::nullopt);
    return cells;
}

class SqliteStore : public ::testing::Test {
protected:
    void SetUp() override {
        std::unique_ptr<IndexStore> store;
        ASSERT_EQ(openIndexStore(file, true, store), std::nullopt);
        std::int64_t root = 0;
        ASSERT_EQ(store->makeRoot("/tree/", root), std::nullopt);
        ASSERT_EQ(store->begin(), std::nullopt);
        ASSERT_EQ(store->putWorkbook(root, 0, workbookOf("/tree/a.xls", {"stored before"})), std::nullopt);
        ASSERT_EQ(store->commit(), std::nullopt);
    }
    const testing::TempDirectory directory;
    const std::string file = directory.path("index.sqlite");
};

TEST_F(SqliteStore, ATextOfARolledBackTransactionIsWrittenAgainWhenItComesBack) {
    std::unique_ptr<IndexStore> store;
    ASSERT_EQ(openIndexStore(file, true, store), std::nullopt);
    ASSERT_EQ(store->begin(), std::nullopt);
    ASSERT_EQ(store->putWorkbook(1, 1, workbookOf("/tree/b.xls", {"stored before", "new and undone"})), std::nullopt);
    store->rollback();
    ASSERT_EQ(store->begin(), std::nullopt);
    ASSERT_EQ(store->putWorkbook(1, 1, workbookOf("/tree/b.xls", {"new and undone"})), std::nullopt);
    ASSERT_EQ(store->commit(), std::nullopt);

    EXPECT_EQ(cellsHolding(*store, "and undone"), std::vector<std::string>{"new and undone"});
    EXPECT_EQ(cellsHolding(*store, "stored before"), std::vector<std::string>{"stored before"});
}

TEST_F(SqliteStore, TextsAnotherRunAddsWhileTheDigestsAreReadAreFoundNotStoredTwice) {
    std::unique_ptr<IndexStore> store;
    // The digests are read from here on, on a thread of the store's own,
    // before or after the other run's commit: either way the same answer.
    ASSERT_EQ(openIndexStore(file, true, store), std::nullopt);
    {
        std::unique_ptr<IndexStore> other;
        ASSERT_EQ(openIndexStore(file, true, other), std::nullopt);
        ASSERT_EQ(other->begin(), std::nullopt);
        ASSERT_EQ(other->putWorkbook(1, 1, workbookOf("/tree/b.xls", {"added meanwhile"})), std::nullopt);
        ASSERT_EQ(other->commit(), std::nullopt);
    }
    ASSERT_EQ(store->begin(), std::nullopt);
    ASSERT_EQ(store->putWorkbook(1, 2, workbookOf("/tree/c.xls", {"added meanwhile", "stored before"})), std::nullopt);
    ASSERT_EQ(store->commit(), std::nullopt);

    EXPECT_EQ(countOf(file, "SELECT count(*) FROM texts"), 2);
    EXPECT_EQ(cellsHolding(*store, "meanwhile"), (std::vector<std::string>{"added meanwhile", "added meanwhile"}));
}

// A query's readers begin their own transactions after the query's began:
// a run that commits in between must not show through them, for a keyword
// too short for a trigram (the texts read in stretches) or not (the cells
// of the workbooks that hold it), first match or every one.
TEST_F(SqliteStore, AQueryReadsOneStateWhateverARunCommitsMeanwhile) {
    const auto put = [&](const std::string& state) {
        std::unique_ptr<IndexStore> writer;
        ASSERT_EQ(openIndexStore(file, true, writer), std::nullopt);
        ASSERT_EQ(writer->begin(), std::nullopt);
        for (int i = 0; i < 4; ++i) {
            const std::string n = std::to_string(i);
            ASSERT_EQ(writer->putWorkbook(1, i, workbookOf("/tree/w" + n + ".xls",
                                                           {"q" + n + " " + state, "qz " + state + " " + n})),
                      std::nullopt);
        }
        ASSERT_EQ(writer->commit(), std::nullopt);
    };
    put("old");
    std::unique_ptr<IndexStore> query;
    ASSERT_EQ(openIndexStore(file, false, query), std::nullopt);

    const auto cells = [&](const std::string& folded, bool firstOnly) {
        std::vector<std::int64_t> ids;
        EXPECT_EQ(query->textsContaining(folded, [&](std::int64_t id, std::string_view) { ids.push_back(id); }),
                  std::nullopt);
        std::vector<std::string> found;
        EXPECT_EQ(query->cellsWithTexts(ids, firstOnly,
                                        [&](std::int64_t, std::int64_t, const CellRecord& c) { found.push_back(c.text); }),
                  std::nullopt);
        std::sort(found.begin(), found.end());
        return found;
    };
    const struct {
        const char* folded;
        bool firstOnly;
        std::vector<std::string> then;
        std::vector<std::string> now;
    } cases[] = {
        {"q", true, {"q0 old", "q1 old", "q2 old", "q3 old"}, {"q0 new", "q1 new", "q2 new", "q3 new"}},
        {"qz", false, {"qz old 0", "qz old 1", "qz old 2", "qz old 3"}, {"qz new 0", "qz new 1", "qz new 2", "qz new 3"}},
        {"old", false, {"q0 old", "q1 old", "q2 old", "q3 old", "qz old 0", "qz old 1", "qz old 2",
                           "qz old 3"}, {}},
        {"new", true, {}, {"q0 new", "q1 new", "q2 new", "q3 new"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folded);
        ASSERT_EQ(query->beginRead(), std::nullopt);
        std::vector<IndexRoot> roots;
        ASSERT_EQ(query->roots(roots), std::nullopt);
        put("new");
        EXPECT_EQ(cells(c.folded, c.firstOnly), c.then);
        query->rollback();

        // Nothing committed since this one began: the readers share the work.
        ASSERT_EQ(query->beginRead(), std::nullopt);
        EXPECT_EQ(cells(c.folded, c.firstOnly), c.now);
        query->rollback();
        put("old");
    }
}

}  // namespace
}  // namespace sorvanek::index
