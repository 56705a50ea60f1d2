// The update run's reading pool: workbooks read on several threads come
// back in the order asked for, each with its own cells and each of its
// texts once, folded and digested, and no more are read ahead of the writer
// than the bound allows.
#include "index/reading_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace sorvanek::index {
namespace {

// Text workbooks of three cells whose texts name their path, one of them
// twice and one in capitals;
// counts the loads under way and the most there were at once.
class CountingFiles final : public search::FileSystem {
public:
    std::string startListing(const std::string&, search::Attributes) override { return {}; }
    std::string nextEntry() override { return {}; }
    std::optional<xls::Error> listingFailure() const override { return std::nullopt; }
    std::vector<search::ListedEntry> listEntries(const std::string&, search::Attributes) override { return {}; }
    std::optional<search::Attributes> attributes(const std::string&) override { return std::nullopt; }
    std::optional<search::EntryIdentity> directoryIdentity(const std::string&) override { return std::nullopt; }
    std::optional<search::EntryIdentity> fileIdentity(const std::string&) override { return std::nullopt; }
    bool isWithin(const std::string&, const std::string&) const override { return false; }

    xls::Result<std::unique_ptr<search::FileContents>> loadFile(const std::string& path) override {
        loaded.fetch_add(1);
        if (path.starts_with("missing")) return xls::makeError(xls::ErrorKind::CannotOpen, "No such file or directory");
        return std::unique_ptr<search::FileContents>(std::make_unique<Contents>("cell of " + path + "\tCELL OF " + path + "\ncell of " + path + "\n"));
    }

    std::atomic<int> loaded{0};

private:
    class Contents final : public search::FileContents {
    public:
        explicit Contents(std::string text) : bytes_(text.begin(), text.end()) {}
        std::span<const std::uint8_t> bytes() const override { return bytes_; }

    private:
        std::vector<std::uint8_t> bytes_;
    };
};

TEST(ReadingPool, HandsTheWorkbooksOnInTheirOrderWithinItsBound) {
    CountingFiles files;
    constexpr int kJobs = 300;
    constexpr std::size_t kAhead = 5;
    std::vector<ReadingJob> jobs;
    for (int i = 0; i < kJobs; ++i) {
        ReadingJob job;
        job.source = (i % 50 == 7 ? "missing" : "book") + std::to_string(i) + ".xls";
        job.record.path = "/seen/" + job.source;
        jobs.push_back(std::move(job));
    }
    ReadingPool pool(files, 4, kAhead, std::move(jobs));
    WorkbookRecord record;
    for (int i = 0; i < kJobs; ++i) {
        ASSERT_TRUE(pool.next(record));
        // Taken so far plus the bound, and those under way when it was looked at.
        EXPECT_LE(files.loaded.load(), i + 1 + static_cast<int>(kAhead));
        const bool missing = i % 50 == 7;
        const std::string source = (missing ? "missing" : "book") + std::to_string(i) + ".xls";
        EXPECT_EQ(record.path, "/seen/" + source);
        if (missing) {
            EXPECT_EQ(record.outcome, Outcome::Unreadable);
            EXPECT_TRUE(record.cells.empty());
        } else {
            EXPECT_EQ(record.outcome, Outcome::Whole) << record.reason;
            ASSERT_EQ(record.cells.size(), 3u);
            ASSERT_EQ(record.texts.size(), 2u);
            EXPECT_EQ(record.sheets.size(), 1u);
            EXPECT_EQ(record.cells[0].text, 0u);
            EXPECT_EQ(record.cells[1].text, 1u);
            EXPECT_EQ(record.cells[2].text, 0u);
            EXPECT_EQ(record.cells[2].row, 1u);
            EXPECT_EQ(record.texts[0].text, "cell of " + source);
            EXPECT_EQ(record.texts[1].folded, "cell of " + source);
            EXPECT_EQ(record.texts[1].digest, digestOf("CELL OF " + source));
            EXPECT_NE(record.texts[0].digest, record.texts[1].digest);
        }
    }
    EXPECT_FALSE(pool.next(record));
}

TEST(ReadingPool, GoesAwayWithWorkbooksStillUnread) {
    CountingFiles files;
    std::vector<ReadingJob> jobs(100);
    for (std::size_t i = 0; i < jobs.size(); ++i) jobs[i].source = "book" + std::to_string(i) + ".xls";
    {
        ReadingPool pool(files, 3, 4, std::move(jobs));
        WorkbookRecord record;
        ASSERT_TRUE(pool.next(record));
    }
    EXPECT_LE(files.loaded.load(), 1 + 4);
}

}  // namespace
}  // namespace sorvanek::index
