#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "search/directory_file_indexes_windows.h"
#include "search/file_system.h"
#include "sorvanek/xls/owned_handle_windows.h"

namespace sorvanek::search {

// The file system of Windows: the attribute bits are the ones it stores for
// each entry, names and paths cross the API as UTF-16 and live here as
// UTF-8, paths longer than the classic limit work, and names compare as the
// file system compares them, ignoring letter case. What is no entry on a
// disk or a share (a pipe, a device) is neither listed nor opened.
class WindowsFileSystem final : public FileSystem {
public:
    WindowsFileSystem() = default;
    WindowsFileSystem(const WindowsFileSystem&) = delete;
    WindowsFileSystem& operator=(const WindowsFileSystem&) = delete;
    ~WindowsFileSystem() override;

    std::string startListing(const std::string& directory, Attributes requested) override;
    std::string nextEntry() override;
    std::optional<xls::Error> listingFailure() const override;
    std::vector<ListedEntry> listEntries(const std::string& directory, Attributes requested) override;
    std::optional<Attributes> attributes(const std::string& path) override;
    std::optional<Attributes> listedAttributes(const std::string& path) override;
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    std::optional<EntryIdentity> directoryIdentity(const std::string& path) override;
    std::optional<EntryIdentity> fileIdentity(const std::string& path) override;
    bool isWithin(const std::string& path, const std::string& directory) const override;
    xls::Result<std::unique_ptr<FileContents>> loadFile(const std::string& path) override;

private:
    void closeListing();
    bool namesListedEntry(const std::string& path) const;
    std::optional<EntryIdentity> listedIdentity(const std::string& path);
    std::optional<EntryIdentity> identityOf(const std::string& path, bool directory);
    std::optional<DWORD> volumeOfDirectory(const std::wstring& directory);
    void keepDirectoryHandle(std::wstring directory, std::unique_ptr<xls::OwnedHandle> handle);
    DirectoryFileIndexes readListedIndexes(const std::wstring& directory);
    void rememberVolume(std::wstring directory, DWORD volume);
    // The name of the entry in `found_` when the selection rule lets it
    // through, else the next one that it does; empty at the listing's end.
    std::string selectFrom(bool haveEntry);

    // The volumes of the directories whose identities were asked for last:
    // the volume of each entry in them that is no link (a walk asks for the
    // identities of a directory's entries soon after the directory's own,
    // while the forecast ahead of it asks for others).
    struct DirectoryVolume {
        std::wstring directory;
        DWORD volume = 0;
    };
    std::mutex volumesLock_;
    std::array<DirectoryVolume, 64> volumes_{};
    std::size_t nextVolume_ = 0;

    HANDLE listing_ = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW found_{};
    std::string listingDirectory_;
    std::string lastName_;  // of the entry in found_, the one the listing named last
    Attributes requested_ = 0;
    std::optional<xls::Error> listingFailure_;
    // The file indexes of the listing's entries, read when the first of
    // them is asked for.
    std::optional<DirectoryFileIndexes> listedIndexes_;
    // The directory whose identity was asked for last, still open: the walk
    // lists it next, and its indexes are read through this handle.
    std::mutex keptDirectoryLock_;
    std::wstring keptDirectory_;
    std::unique_ptr<xls::OwnedHandle> keptDirectoryHandle_;
};

}  // namespace sorvanek::search
