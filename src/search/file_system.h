#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sorvanek/xls/error.h"

namespace sorvanek::search {

// The separator of the platform's path texts. A directory path ends with it;
// a full path is a directory path followed directly by an entry name.
#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// `path` as a directory path: ended with the separator.
inline std::string withSeparator(std::string path) {
    if (path.empty() || path.back() != kPathSeparator) path.push_back(kPathSeparator);
    return path;
}

// Attribute bits of a directory entry, with the values of the FAT and NTFS
// attribute words, whatever the platform keeps underneath.
using Attributes = std::uint32_t;
inline constexpr Attributes kReadOnly = 1;
inline constexpr Attributes kHidden = 2;
inline constexpr Attributes kSystem = 4;
inline constexpr Attributes kDirectory = 16;
inline constexpr Attributes kArchive = 32;

// Whether a listing that asks for `requested` returns an entry carrying
// `carried`: every hidden, system and directory bit that the entry carries
// must have been asked for; read-only and archive never keep an entry out.
constexpr bool listingSelects(Attributes carried, Attributes requested) {
    constexpr Attributes kSelecting = kHidden | kSystem | kDirectory;
    return (carried & kSelecting & ~requested) == 0;
}

// Which file or directory a path leads to, links followed: two paths with
// the same identity name the same one (device and inode on POSIX, volume
// serial and file index on Windows).
struct EntryIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    friend bool operator==(const EntryIdentity&, const EntryIdentity&) = default;
};

// A file's bytes, held while a workbook is read.
class FileContents {
public:
    virtual ~FileContents() = default;
    virtual std::span<const std::uint8_t> bytes() const = 0;
};

// One entry of a whole listing, with the attribute bits the listing gave it
// (links followed, as the attribute query follows them).
struct ListedEntry {
    std::string name;
    Attributes attributes = 0;
};

// What the search needs of the disk. Paths are the platform's narrow paths:
// bytes on POSIX (not necessarily UTF-8), UTF-8 on Windows. A name or path
// that the file system handed out is given back to it unchanged.
//
// The listing in progress (startListing, nextEntry) belongs to one thread;
// every other call may come from several threads at once, also while that
// listing goes on.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Starts a listing of `directory` (ending in kPathSeparator) and returns
    // the name of its first entry that listingSelects() lets through, or the
    // empty text when there is none or the directory cannot be listed. The
    // entries come in the order the file system keeps them, "." and ".."
    // (directories) included where it has them. Only one listing is open at
    // a time: starting one ends the one in progress.
    virtual std::string startListing(const std::string& directory, Attributes requested) = 0;

    // The next selected entry of the listing in progress; empty at its end.
    virtual std::string nextEntry() = 0;

    // Why the last listing gave out early, once it has ended: the directory
    // could not be opened or read. Nothing when it was listed to its end.
    virtual std::optional<xls::Error> listingFailure() const = 0;
    // The selected entries of `directory` as a listing started there would
    // give them, all at once and apart from the listing in progress, which
    // goes on undisturbed. Empty when the directory cannot be listed.
    virtual std::vector<ListedEntry> listEntries(const std::string& directory, Attributes requested) = 0;

    // The same with the identity of the directory listed (directoryIdentity)
    // beside it, as one look where the file system can tell both from one
    // open of the directory: the forecast's walk asks both of every
    // directory.
    struct DirectoryListing {
        std::optional<EntryIdentity> identity;
        std::vector<ListedEntry> entries;
    };
    virtual DirectoryListing listDirectory(const std::string& directory, Attributes requested) {
        return {directoryIdentity(directory), listEntries(directory, requested)};
    }

    // The attribute bits of the entry at `path`; nothing when no entry can be
    // found under that path.
    virtual std::optional<Attributes> attributes(const std::string& path) = 0;

    // The same for `path`, the entry that the listing in progress named
    // last (on the listing's thread): a file system whose listing tells an
    // entry's type answers from it without looking at the entry again. The
    // type bits (directory, archive, system) and the hidden bit are the ones
    // attributes() gives; the read-only bit may be missing.
    virtual std::optional<Attributes> listedAttributes(const std::string& path) { return attributes(path); }

    // The identity of the directory that `path` leads to; nothing when it
    // leads to none or cannot be resolved.
    virtual std::optional<EntryIdentity> directoryIdentity(const std::string& path) = 0;

    // The identity of the regular file that `path` leads to; nothing when it
    // leads to none or cannot be resolved.
    virtual std::optional<EntryIdentity> fileIdentity(const std::string& path) = 0;

    // Whether `path` lies at or below the directory path `directory` (both
    // ending in kPathSeparator), compared as this file system compares
    // names: byte for byte where names are case-sensitive.
    virtual bool isWithin(const std::string& path, const std::string& directory) const = 0;

    // The size in bytes of the file at `path` as it stands, for a worker to
    // weigh a load before it starts it; nothing where it cannot be told
    // cheaply (the load then goes ahead unweighed).
    virtual std::optional<std::uint64_t> fileSize(const std::string&) { return std::nullopt; }

    // The bytes of the regular file at `path`, or why they cannot be had.
    // Nothing but a regular file is opened: the type is looked at before the
    // open and again on the open file, so a FIFO, device or socket is never
    // opened, whatever its name.
    virtual xls::Result<std::unique_ptr<FileContents>> loadFile(const std::string& path) = 0;

    // A file about to be loaded: weighed by its size first (fileSize()),
    // then loaded, once or again, as loadFile() loads it.
    class PendingLoad {
    public:
        virtual ~PendingLoad() = default;
        virtual std::optional<std::uint64_t> size() const = 0;
        virtual xls::Result<std::unique_ptr<FileContents>> load() = 0;
        // The identity of the regular file opened for the load, as
        // fileIdentity() tells it, where the opening told it; nothing
        // otherwise.
        virtual std::optional<EntryIdentity> identity() const { return std::nullopt; }
    };

    // The file at `path` to be weighed and then loaded. Where a file system
    // can tell the size from the open file it opens it here, so that the
    // weighing and the load look the name up once between them.
    virtual std::unique_ptr<PendingLoad> prepareLoad(const std::string& path);
};

// The file system of the platform the program runs on (file_system_posix.cpp,
// file_system_windows.cpp).
std::unique_ptr<FileSystem> makePlatformFileSystem();

}  // namespace sorvanek::search
