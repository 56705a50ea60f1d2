#pragma once

#include <dirent.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>
#include <string_view>
#include <thread>

#include "search/directory_handles_posix.h"
#include "search/file_system.h"
#include "sorvanek/xls/workbook_file.h"

namespace sorvanek::search {

// The file system of a POSIX system, with its file types mapped onto the
// attribute bits: a directory, or a link to one, is a directory; a regular
// file (or a link to one) is archive; anything else (FIFO, socket, device)
// carries no type bit, so that both ways of scanning list it and the load
// tells it is no workbook; a name that begins with "." (but "." and "..") is hidden; what the
// user may not write is read-only. Every path is resolved relative to the
// handles of the directories above it (DirectoryHandles), so that depth has
// no limit. The thread that lists keeps a chain of handles of its own, and
// every other thread (the forecast of the candidates, the workers) shares a
// second one: two walks in different places of a tree would otherwise take
// the handles from one another, each reopening the levels the other let go,
// and wait for each other's lock at every question.
class PosixFileSystem final : public FileSystem {
public:
    PosixFileSystem() = default;
    PosixFileSystem(const PosixFileSystem&) = delete;
    PosixFileSystem& operator=(const PosixFileSystem&) = delete;
    ~PosixFileSystem() override;

    std::string startListing(const std::string& directory, Attributes requested) override;
    std::string nextEntry() override;
    std::optional<xls::Error> listingFailure() const override;
    std::vector<ListedEntry> listEntries(const std::string& directory, Attributes requested) override;
    DirectoryListing listDirectory(const std::string& directory, Attributes requested) override;
    std::optional<Attributes> attributes(const std::string& path) override;
    std::optional<Attributes> listedAttributes(const std::string& path) override;
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    std::optional<EntryIdentity> directoryIdentity(const std::string& path) override;
    std::optional<EntryIdentity> fileIdentity(const std::string& path) override;
    bool isWithin(const std::string& path, const std::string& directory) const override;
    xls::Result<std::unique_ptr<FileContents>> loadFile(const std::string& path) override;
    std::unique_ptr<PendingLoad> prepareLoad(const std::string& path) override;

private:
    void closeListing();
    // A chain of handles and the lock that keeps it to one thread at a time.
    struct HandleChain {
        std::mutex lock;
        DirectoryHandles handles;
    };
    // The listing thread's chain on that thread, the shared one elsewhere.
    HandleChain& chainOfThisThread();

    // The status of the entry at `path`, links followed; false with errno
    // set when there is none.
    bool status(std::string_view path, struct stat& info);

    xls::Result<xls::OpenWorkbookFile> openFile(const std::string& path);

    DIR* listing_ = nullptr;
    Attributes requested_ = 0;
    std::string listingDirectory_;
    std::string lastName_;           // of the entry the listing named last
    Attributes lastAttributes_ = 0;  // as its directory entry told them
    bool lastTyped_ = false;         // whether it told its type
    std::optional<xls::Error> listingFailure_;
    std::atomic<std::thread::id> listingThread_;
    HandleChain listingChain_;
    HandleChain sharedChain_;
};

}  // namespace sorvanek::search
