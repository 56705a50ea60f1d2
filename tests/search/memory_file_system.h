#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "search/file_system.h"

namespace sorvanek::search::testing {

// A file system held in memory: directories list their entries in the order
// they were added (after "." and ".."), every entry carries the attribute
// bits it was given, and a directory link leads to another directory. The
// set-up functions take paths written with "/" ("/" alone is the root) and
// keep them in the platform's form; the FileSystem calls take and give paths
// with kPathSeparator, as the engine builds them.
//
// Every call may come from any thread. Loads can be held back at a gate, so
// that a test chooses the order in which loads made on other threads finish.
class MemoryFileSystem final : public FileSystem {
public:
    MemoryFileSystem();

    // Each adds an entry to its parent directory, which must exist.
    void addDirectory(const std::string& path, Attributes extra = 0);
    void addFile(const std::string& path, std::string contents, Attributes attributes = kArchive);
    void addDirectoryLink(const std::string& path, const std::string& target);
    // A second name for the file at `target`, as a link or a hard link gives.
    void addFileLink(const std::string& path, const std::string& target);
    // Removes a directory and everything below it.
    void remove(const std::string& path);
    // The attribute query of `path` fails from now on, although it is listed.
    void failAttributes(const std::string& path);

    // From now on each load (of `path` alone, if given; written with "/")
    // waits at the gate until its path is let through or the gate is opened.
    void holdLoads(const std::string& path = {});
    void letThrough(const std::string& path);
    void openGate();
    // Wait (a few seconds at most, false then) until `count` loads wait at
    // the gate, or until the bytes of `count` loads of `path` have been let
    // go by whoever loaded them.
    bool awaitHeldLoads(std::size_t count);
    bool awaitReleased(const std::string& path, std::size_t count = 1);
    // What the members below hold, read safely while other threads load.
    std::vector<std::string> startedListings();
    std::size_t loadsOf(const std::string& path);
    // The most loads that ever waited at the gate at once.
    std::size_t mostHeldAtOnce();

    // The directories of the whole listings (listEntries) made so far.
    std::vector<std::string> wholeListings();
    // Run, outside the lock, at the start of each whole listing, with its
    // directory: a test's way of holding one back.
    std::function<void(const std::string&)> beforeWholeListing;

    std::vector<std::string> listingsStarted;  // the directory paths, in order (whole listings not counted)
    std::vector<std::string> filesLoaded;      // in the order the loads began
    std::size_t attributeQueries = 0;
    // Run at the start of every FileSystem call: the tests' way of making
    // the file system's work take time on the window's clock.
    std::function<void()> onCall;

    std::string startListing(const std::string& directory, Attributes requested) override;
    std::string nextEntry() override;
    std::vector<ListedEntry> listEntries(const std::string& directory, Attributes requested) override;
    std::optional<xls::Error> listingFailure() const override;
    std::optional<Attributes> attributes(const std::string& path) override;
    std::optional<EntryIdentity> directoryIdentity(const std::string& path) override;
    std::optional<EntryIdentity> fileIdentity(const std::string& path) override;
    bool isWithin(const std::string& path, const std::string& directory) const override;
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    xls::Result<std::unique_ptr<FileContents>> loadFile(const std::string& path) override;
    // Weighed and loaded by the path, and named by the identity of the file
    // the path led to when it was prepared, as the system's opened file is.
    std::unique_ptr<PendingLoad> prepareLoad(const std::string& path) override;

private:
    struct Node {
        Attributes attributes = 0;
        std::string contents;
        std::string linkTarget;          // set for a link
        std::vector<std::string> names;  // of a directory's entries, in order
        std::uint64_t identity = 0;
    };

    class StoredContents;

    void released(const std::string& path);
    std::vector<std::string> selectedNames(const std::string& directory, Attributes requested) const;
    Node& addEntry(const std::string& path);
    const Node* find(const std::string& path) const;
    void called() const;
    std::string resolve(const std::string& path) const;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool holding_ = false;
    std::string holdingOnly_;  // empty: every path
    std::set<std::string> letThrough_;
    std::multiset<std::string> held_;
    std::vector<std::string> wholeListings_;
    std::size_t mostHeld_ = 0;
    std::multiset<std::string> released_;

    std::map<std::string, Node> nodes_;  // by resolved path, without a trailing separator
    std::set<std::string> failingAttributes_;
    std::uint64_t lastIdentity_ = 0;

    std::vector<std::string> listing_;  // the listing in progress: the selected names left
    std::size_t listingAt_ = 0;
    bool listingFailed_ = false;
};

}  // namespace sorvanek::search::testing
