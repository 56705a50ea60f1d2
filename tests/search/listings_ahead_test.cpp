// Directories listed ahead of a walk on threads of their own: the walk gets
// each listing as it would have made it, waits only for one under way, and
// lists itself what no thread has started.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fixture_bytes.h"
#include "memory_file_system.h"
#include "platform_path.h"
#include "search/listing_sets.h"
#include "search/listings_ahead.h"

namespace sorvanek::search {
namespace {

using testing::MemoryFileSystem;
using testing::platformPath;

std::string directoryPath(const std::string& path) { return platformPath(path) + kPathSeparator; }

std::vector<std::string> names(const FileSystem::DirectoryListing& listed) {
    std::vector<std::string> found;
    for (const ListedEntry& entry : listed.entries) found.push_back(entry.name);
    return found;
}

// Directories /t/d0 ... /t/d(count-1), each holding one workbook named
// after it. The listing of `held` waits at a gate until it is opened,
// wherever it is made; every listing says on which thread it was made.
class ListedAhead : public ::testing::Test {
protected:
    void plant(int count) {
        files.addDirectory("/t");
        for (int d = 0; d < count; ++d) {
            const std::string directory = "/t/d" + std::to_string(d);
            files.addDirectory(directory);
            files.addFile(directory + "/w" + std::to_string(d) + ".xls", testing::matchAtFirstCell());
        }
        files.beforeWholeListing = [this](const std::string& directory) {
            {
                const std::lock_guard lock(mutex);
                listedBy.emplace_back(directory, std::this_thread::get_id());
            }
            if (directory == held) reachedHeld.set_value();
            if (directory == held) gate.wait();
        };
    }

    std::thread::id listerOf(const std::string& directory) {
        const std::lock_guard lock(mutex);
        for (const auto& [listed, by] : listedBy) {
            if (listed == directory) return by;
        }
        return {};
    }

    std::vector<std::string> expectedNames(int d) const { return {".", "..", "w" + std::to_string(d) + ".xls"}; }

    MemoryFileSystem files;
    std::mutex mutex;
    std::vector<std::pair<std::string, std::thread::id>> listedBy;
    std::string held;
    std::promise<void> reachedHeld;
    std::promise<void> openGate;
    std::shared_future<void> gate = openGate.get_future().share();
};

TEST_F(ListedAhead, EachListingIsTheOneTheWalkWouldHaveMadeAndNoneIsMadeTwice) {
    plant(20);
    std::vector<std::string> asked;
    for (int d = 0; d < 20; ++d) asked.push_back(directoryPath("/t/d" + std::to_string(d)));
    {
        ListingsAhead ahead(files, kWalkSet, 3, [] { return true; });
        ahead.ask(asked, 1);
        for (int d = 0; d < 20; ++d) {
            const FileSystem::DirectoryListing listed = ahead.take(asked[static_cast<std::size_t>(d)]);
            EXPECT_EQ(names(listed), expectedNames(d));
            EXPECT_TRUE(listed.identity.has_value());
        }
        EXPECT_EQ(names(ahead.take(directoryPath("/t"))).size(), 22u);  // never asked for: listed by the walk
    }
    EXPECT_EQ(files.wholeListings().size(), 21u);
    EXPECT_EQ(listerOf(directoryPath("/t")), std::this_thread::get_id());
}

// With the only lister held in d0, the walk lists d1 itself rather than
// wait, and waits for d0 until its listing ends.
TEST_F(ListedAhead, WhatNoListerHasStartedIsListedByTheWalkAtOnce) {
    plant(2);
    held = directoryPath("/t/d0");
    ListingsAhead ahead(files, kWalkSet, 1, [] { return true; });
    ahead.ask({held, directoryPath("/t/d1")}, 1);
    ASSERT_EQ(reachedHeld.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    EXPECT_EQ(names(ahead.take(directoryPath("/t/d1"))), expectedNames(1));
    EXPECT_EQ(listerOf(directoryPath("/t/d1")), std::this_thread::get_id());

    std::future<std::vector<std::string>> d0 =
        std::async(std::launch::async, [&] { return names(ahead.take(held)); });
    EXPECT_EQ(d0.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    openGate.set_value();
    EXPECT_EQ(d0.get(), expectedNames(0));
    EXPECT_NE(listerOf(held), std::this_thread::get_id());
}

// The directories of the deepest level asked for are listed first, as the
// walk enters them next; those of one level in the walk's order, however
// the walk asked for them (a level's next ones as it goes on). Each case:
// after /t/d0 (listed at depth 1 and held), what is asked at which depth,
// and the order of the listings.
struct Ask {
    std::vector<int> directories;
    std::size_t depth;
};
struct ListingOrder {
    std::vector<Ask> asks;
    std::vector<int> listed;
};

class ListedInOrder : public ListedAhead, public ::testing::WithParamInterface<ListingOrder> {};

TEST_P(ListedInOrder, TheDeepestAreListedFirstEachLevelInItsOrder) {
    plant(5);
    held = directoryPath("/t/d0");
    {
        ListingsAhead ahead(files, kWalkSet, 1, [] { return true; });
        ahead.ask({held}, 1);
        ASSERT_EQ(reachedHeld.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
        for (const Ask& ask : GetParam().asks) {
            std::vector<std::string> directories;
            for (int d : ask.directories) directories.push_back(directoryPath("/t/d" + std::to_string(d)));
            ahead.ask(directories, ask.depth);
        }
        openGate.set_value();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (files.wholeListings().size() < 5 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::vector<std::string> order;
    for (int d : GetParam().listed) order.push_back(directoryPath("/t/d" + std::to_string(d)));
    EXPECT_EQ(files.wholeListings(), order);
}

INSTANTIATE_TEST_SUITE_P(Asks, ListedInOrder,
                         ::testing::Values(ListingOrder{{{{1, 2}, 2}, {{3, 4}, 3}}, {0, 3, 4, 1, 2}},
                                           ListingOrder{{{{1, 2}, 1}, {{3}, 2}, {{4}, 1}}, {0, 3, 1, 2, 4}},
                                           ListingOrder{{{{1, 2}, 2}, {{3}, 1}, {{4}, 2}}, {0, 1, 2, 4, 3}}));

// Beyond the listings it may hold, the walk lists the directories itself,
// without waiting for the lister.
TEST_F(ListedAhead, BeyondTheBoundTheWalkListsItself) {
    const int count = static_cast<int>(ListingsAhead::kMostHeld) + 2;
    plant(count);
    held = directoryPath("/t/d0");
    ListingsAhead ahead(files, kWalkSet, 1, [] { return true; });
    std::vector<std::string> asked;
    for (int d = 0; d < count; ++d) asked.push_back(directoryPath("/t/d" + std::to_string(d)));
    ahead.ask(asked, 1);
    ASSERT_EQ(reachedHeld.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    for (int d = count - 1; d >= count - 2; --d) {
        EXPECT_EQ(names(ahead.take(asked[static_cast<std::size_t>(d)])), expectedNames(d));
        EXPECT_EQ(listerOf(asked[static_cast<std::size_t>(d)]), std::this_thread::get_id());
    }
    openGate.set_value();
    EXPECT_EQ(names(ahead.take(held)), expectedNames(0));
}

// Asked once a lister has started, so that the listers' own asking is what
// keeps the directories unlisted.
TEST_F(ListedAhead, NothingIsListedAheadOnceTheWalkIsNoLongerWanted) {
    plant(10);
    std::atomic<int> asked = 0;
    {
        ListingsAhead ahead(files, kWalkSet, 3, [&] {
            ++asked;
            return false;
        });
        std::vector<std::string> directories;
        for (int d = 0; d < 10; ++d) directories.push_back(directoryPath("/t/d" + std::to_string(d)));
        ahead.ask(directories, 1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (asked.load() < 10 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(asked.load(), 10);
    }
    EXPECT_TRUE(files.wholeListings().empty());
}

}  // namespace
}  // namespace sorvanek::search
