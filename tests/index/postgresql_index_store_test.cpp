// The PostgreSQL store's reading of many workbooks, which it shares among
// connections of its own: every workbook's first match, as one state of
// the index however the tables change while the query reads.
#include "index/postgresql_index_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "index/postgresql_server.h"
#include "index/text_digest.h"

namespace sorvanek::index {
namespace {

using testing::PostgresqlServer;

// More than a page of workbooks each way a query reads: each holds a cell
// no keyword wants, then five texts with "72" in them.
constexpr int kWorkbooks = 1300;
constexpr int kMatching = 5;

// The first without a digit, so that no keyword of digits finds it.
std::string textOf(int workbook, int at) {
    if (at > 0) return "72 " + std::to_string(workbook) + " " + std::to_string(at);
    std::string letters = "head ";
    for (const char digit : std::to_string(workbook)) letters.push_back(static_cast<char>('a' + (digit - '0')));
    return letters;
}

// `withMatches`: with the five texts of "72" after the first cell.
WorkbookRecord recordOf(int workbook, bool withMatches = true) {
    WorkbookRecord record;
    record.path = "/share/" + std::to_string(workbook) + ".xls";
    record.directory = "/share/";
    record.stamp = FileStamp{1, static_cast<std::uint64_t>(workbook) + 1, 10, 20};
    record.sheets = {"Sheet1"};
    for (int at = 0; at <= (withMatches ? kMatching : 0); ++at) {
        const std::string text = textOf(workbook, at);
        record.texts.push_back(ReadText{text, text, digestOf(text)});
        record.cells.push_back(ReadCell{0, static_cast<std::uint32_t>(at), 1, static_cast<std::uint32_t>(at)});
    }
    return record;
}

class PostgresqlReading : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        server_ = PostgresqlServer::shared(why);
        if (server_ == nullptr) GTEST_SKIP() << why;
    }

    // Dropped, so that the test can be run many times over in one program
    // without filling the disk.
    void TearDown() override {
        for (const std::string& uri : made_) {
            const std::size_t name = uri.find("@/") + 2;
            const std::size_t end = uri.find('?', name);
            const std::string other = uri.substr(0, name) + "postgres" + uri.substr(end);
            EXPECT_TRUE(server_->psql(other, "DROP DATABASE " + uri.substr(name, end - name)));
        }
    }

    // A new index of kWorkbooks workbooks, each as `record` makes it.
    void makeIndex(const std::function<WorkbookRecord(int)>& record = [](int workbook) { return recordOf(workbook); }) {
        const std::optional<std::string> uri = server_->newDatabase();
        ASSERT_TRUE(uri);
        uri_ = *uri;
        made_.push_back(uri_);
        std::unique_ptr<IndexStore> writer;
        ASSERT_FALSE(openPostgresqlIndex(uri_, true, writer));
        std::int64_t root = 0;
        ASSERT_FALSE(writer->makeRoot("/share/", root));
        ASSERT_FALSE(writer->begin());
        for (int workbook = 0; workbook < kWorkbooks; ++workbook) {
            ASSERT_FALSE(writer->putWorkbook(root, workbook, record(workbook)));
        }
        ASSERT_FALSE(writer->commit());
    }

    // Each workbook's first cell, or first match of "72", by its id.
    static std::map<std::int64_t, std::string> firstMatches(IndexStore& store, bool anyCell) {
        std::map<std::int64_t, std::string> found;
        const CellVisitor keep = [&](std::int64_t workbook, std::int64_t place, const CellRecord& cell) {
            EXPECT_EQ(place, static_cast<std::int64_t>(cell.row));
            EXPECT_EQ(cell.sheet, "Sheet1");
            EXPECT_TRUE(found.emplace(workbook, cell.text).second) << "twice: " << workbook;
        };
        if (anyCell) {
            EXPECT_FALSE(store.allCells(true, keep));
            return found;
        }
        std::vector<std::int64_t> texts;
        EXPECT_FALSE(store.textsContaining("72", [&](std::int64_t id, std::string_view) { texts.push_back(id); }));
        EXPECT_FALSE(store.cellsWithTexts(texts, true, keep));
        return found;
    }

    PostgresqlServer* server_ = nullptr;
    std::string uri_;
    std::vector<std::string> made_;
};

// The half of the workbooks that an update removes while a query reads
// are still found by it, in every page whichever connection reads it;
// the next query does not find them.
TEST_F(PostgresqlReading, EveryConnectionReadsTheStateTheQueryBeganWith) {
    for (const bool anyCell : {true, false}) {
        SCOPED_TRACE(anyCell ? "every cell" : "72");
        makeIndex();
        std::unique_ptr<IndexStore> reader;
        ASSERT_FALSE(openPostgresqlIndex(uri_, false, reader));
        ASSERT_FALSE(reader->beginRead());
        std::vector<IndexRoot> roots;
        ASSERT_FALSE(reader->roots(roots));
        ASSERT_TRUE(server_->psql(uri_, "DELETE FROM cells WHERE workbook % 2 = 0"));
        const std::map<std::int64_t, std::string> before = firstMatches(*reader, anyCell);
        ASSERT_FALSE(reader->commit());
        ASSERT_EQ(before.size(), static_cast<std::size_t>(kWorkbooks));
        std::int64_t id = 0;
        for (const auto& [workbook, text] : before) {
            // The ids are given in the order the workbooks were put.
            EXPECT_EQ(workbook, ++id);
            EXPECT_EQ(text, textOf(static_cast<int>(workbook - 1), anyCell ? 0 : 1));
        }

        ASSERT_FALSE(reader->beginRead());
        const std::map<std::int64_t, std::string> after = firstMatches(*reader, anyCell);
        ASSERT_FALSE(reader->commit());
        EXPECT_EQ(after.size(), static_cast<std::size_t>(kWorkbooks / 2));
        for (const auto& [workbook, text] : after) EXPECT_EQ(workbook % 2, 1) << workbook;
    }
}

// A query lists what the store says holds a wanted text: exactly those
// workbooks, whether the texts are few (found by their postings) or more
// than the workbooks (each file read once, by the first of its names),
// then each one's first match. Of each ten workbooks, the fourth holds no
// "72", the eighth is a second name of the seventh (a hard link: its
// stamp and cells).
TEST_F(PostgresqlReading, TheWorkbooksOfAWantedTextAreThoseThatHoldOne) {
    const auto contentOf = [](int workbook) { return workbook % 10 == 7 ? workbook - 1 : workbook; };
    makeIndex([&](int workbook) {
        WorkbookRecord record = recordOf(contentOf(workbook), workbook % 10 != 3);
        record.path = recordOf(workbook).path;
        return record;
    });
    std::unique_ptr<IndexStore> reader;
    ASSERT_FALSE(openPostgresqlIndex(uri_, false, reader));
    // "72" in 5 texts of each of 1,170 workbooks, "72 1" in a few of some
    // hundred.
    for (const std::string keyword : {"72", "72 1"}) {
        SCOPED_TRACE(keyword);
        ASSERT_FALSE(reader->beginRead());
        std::vector<std::int64_t> texts;
        ASSERT_FALSE(reader->textsHolding(keyword, texts));
        std::vector<std::int64_t> workbooks;
        ASSERT_FALSE(reader->workbooksWithTexts(texts, true, workbooks));
        std::vector<std::int64_t> expected;
        for (int workbook = 0; workbook < kWorkbooks; ++workbook) {
            bool holds = false;
            for (int at = 1; at <= kMatching; ++at) {
                holds = holds || textOf(contentOf(workbook), at).find(keyword) != std::string::npos;
            }
            if (holds && workbook % 10 != 3) expected.push_back(workbook + 1);
        }
        EXPECT_EQ(workbooks, expected);
        // The cells of some of them: every other one listed, both names of
        // a file among them.
        std::vector<std::int64_t> listed;
        for (std::size_t i = 0; i < workbooks.size(); ++i) {
            if (i % 2 == 0 || workbooks[i] % 10 == 8) listed.push_back(workbooks[i]);
        }
        std::map<std::int64_t, std::string> cells;
        ASSERT_FALSE(reader->cellsOfWorkbooks(listed, [&](std::int64_t workbook, std::int64_t place, const CellRecord& cell) {
            EXPECT_EQ(place, static_cast<std::int64_t>(cell.row));
            EXPECT_TRUE(cells.emplace(workbook, cell.text).second) << "twice: " << workbook;
        }));
        ASSERT_FALSE(reader->commit());
        ASSERT_EQ(cells.size(), listed.size());
        for (const std::int64_t workbook : listed) {
            // The first of its texts that holds the keyword.
            const int content = contentOf(static_cast<int>(workbook - 1));
            int first = 1;
            while (textOf(content, first).find(keyword) == std::string::npos) ++first;
            EXPECT_EQ(cells[workbook], textOf(content, first)) << workbook;
        }
    }
}

// A short keyword has each file's cells read once for all its names: only
// names read whole and known by an identity are one file; a name read in
// part, and names whose identity was not had, keep their own cells.
TEST_F(PostgresqlReading, OnlyNamesReadWholeOfOneIdentityShareTheirCells) {
    makeIndex([](int workbook) {
        WorkbookRecord record = recordOf(workbook);
        if (workbook % 2 == 0) {
            record.stamp = FileStamp{};
        } else if (workbook % 4 == 3) {
            record.stamp = recordOf(workbook - 2).stamp;
            record.outcome = Outcome::Workbook;
            record.partial = true;
        }
        return record;
    });
    std::unique_ptr<IndexStore> reader;
    ASSERT_FALSE(openPostgresqlIndex(uri_, false, reader));
    ASSERT_FALSE(reader->beginRead());
    std::vector<std::int64_t> texts;
    ASSERT_FALSE(reader->textsHolding("72", texts));
    std::vector<std::int64_t> workbooks;
    ASSERT_FALSE(reader->workbooksWithTexts(texts, true, workbooks));
    ASSERT_EQ(workbooks.size(), static_cast<std::size_t>(kWorkbooks));
    std::map<std::int64_t, std::string> cells;
    ASSERT_FALSE(reader->cellsOfWorkbooks(workbooks, [&](std::int64_t workbook, std::int64_t, const CellRecord& cell) {
        EXPECT_TRUE(cells.emplace(workbook, cell.text).second) << "twice: " << workbook;
    }));
    ASSERT_FALSE(reader->commit());
    for (int workbook = 0; workbook < kWorkbooks; ++workbook) {
        EXPECT_EQ(cells[workbook + 1], textOf(workbook, 1)) << workbook;
    }
}

}  // namespace
}  // namespace sorvanek::index
