#include "search/file_system_windows.h"

#include <winternl.h>

#include <utility>

#include "search/loaded_file.h"
#include "text/wide_text_windows.h"
#include "sorvanek/xls/owned_handle_windows.h"
#include "sorvanek/xls/system_error_windows.h"
#include "sorvanek/xls/wide_path_windows.h"

namespace sorvanek::search {

namespace {

// Windows keeps more bits (compressed, reparse point, ...); the search
// knows these five, which have the same values there.
constexpr DWORD kKnownBits = kReadOnly | kHidden | kSystem | kDirectory | kArchive;

Attributes knownAttributes(DWORD stored) { return static_cast<Attributes>(stored & kKnownBits); }

// Windows accepts "/" for "\" in paths; they are the same separator here.
std::wstring comparablePath(const std::string& path) {
    std::wstring wide = text::wideFromUtf8(path);
    for (wchar_t& c : wide) {
        if (c == L'/') c = L'\\';
    }
    return wide;
}

}  // namespace

WindowsFileSystem::~WindowsFileSystem() { closeListing(); }

void WindowsFileSystem::closeListing() {
    if (listing_ != INVALID_HANDLE_VALUE) FindClose(listing_);
    listing_ = INVALID_HANDLE_VALUE;
}

std::string WindowsFileSystem::startListing(const std::string& directory, Attributes requested) {
    closeListing();
    listingFailure_.reset();
    requested_ = requested;
    listingDirectory_ = directory;
    lastName_.clear();
    listedIndexes_.reset();
    const std::wstring pattern = xls::widePath(directory + "*");
    if (!xls::namesDiskEntry(pattern)) {
        listingFailure_ = xls::makeError(xls::ErrorKind::CannotOpen, "not a directory on a disk");
        return {};
    }
    // The basic information level skips the short 8.3 names, which the
    // search never uses.
    listing_ = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found_, FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH);
    if (listing_ == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A drive's root has no "." or "..": when empty it matches nothing.
        const DWORD stored = GetFileAttributesW(xls::widePath(directory).c_str());
        const bool emptyDirectory = error == ERROR_FILE_NOT_FOUND && stored != INVALID_FILE_ATTRIBUTES &&
                                    (stored & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (!emptyDirectory) listingFailure_ = xls::systemError(error);
        return {};
    }
    return selectFrom(true);
}

std::string WindowsFileSystem::nextEntry() {
    if (listing_ == INVALID_HANDLE_VALUE) return {};
    return selectFrom(FindNextFileW(listing_, &found_) != 0);
}

std::optional<xls::Error> WindowsFileSystem::listingFailure() const { return listingFailure_; }

std::string WindowsFileSystem::selectFrom(bool haveEntry) {
    // Bounded by the directory's entries: FindNextFileW gives each once,
    // then fails.
    while (haveEntry) {
        if (found_.cFileName[0] != L'\0' && listingSelects(knownAttributes(found_.dwFileAttributes), requested_)) {
            lastName_ = text::utf8FromWide(found_.cFileName);
            return lastName_;
        }
        haveEntry = FindNextFileW(listing_, &found_) != 0;
    }
    if (const DWORD error = GetLastError(); error != ERROR_NO_MORE_FILES) listingFailure_ = xls::systemError(error);
    lastName_.clear();
    closeListing();
    return {};
}

bool WindowsFileSystem::namesListedEntry(const std::string& path) const {
    return !lastName_.empty() && path.size() == listingDirectory_.size() + lastName_.size() &&
           path.starts_with(listingDirectory_) && path.ends_with(lastName_);
}

// The listing carries the bits the system stores for the entry, the ones
// GetFileAttributesW gives.
std::optional<Attributes> WindowsFileSystem::listedAttributes(const std::string& path) {
    if (namesListedEntry(path)) return knownAttributes(found_.dwFileAttributes);
    return attributes(path);
}

std::vector<ListedEntry> WindowsFileSystem::listEntries(const std::string& directory, Attributes requested) {
    std::vector<ListedEntry> entries;
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = xls::widePath(directory + "*");
    if (!xls::namesDiskEntry(pattern)) return entries;
    const HANDLE listing = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr,
                                            FIND_FIRST_EX_LARGE_FETCH);
    if (listing == INVALID_HANDLE_VALUE) return entries;
    // Bounded by the directory's entries, as in selectFrom.
    do {
        const Attributes carried = knownAttributes(found.dwFileAttributes);
        if (found.cFileName[0] != L'\0' && listingSelects(carried, requested)) {
            entries.push_back(ListedEntry{text::utf8FromWide(found.cFileName), carried});
        }
    } while (FindNextFileW(listing, &found) != 0);
    FindClose(listing);
    return entries;
}

// Asking for the attributes of a pipe may take one of its instances, so a
// path that names no entry on a disk has none.
std::optional<Attributes> WindowsFileSystem::attributes(const std::string& path) {
    const std::wstring wide = xls::widePath(path);
    if (!xls::namesDiskEntry(wide)) return std::nullopt;
    const DWORD stored = GetFileAttributesW(wide.c_str());
    if (stored == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return knownAttributes(stored);
}

namespace {

// FILE_INTERNAL_INFORMATION of the native API: the file index alone.
struct FileIndex {
    LARGE_INTEGER indexNumber;
};

// The directory part of `path` (up to its last separator), without the
// separators that end it, as the identity of a directory is asked for.
std::wstring directoryOf(const std::wstring& path) {
    std::size_t end = path.find_last_of(L"\\/");
    if (end == std::wstring::npos) return {};
    while (end > 0 && (path[end - 1] == L'\\' || path[end - 1] == L'/')) --end;
    return path.substr(0, end);
}

std::wstring withoutEndingSeparators(std::wstring path) {
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
    return path;
}

}  // namespace

// Opening the entry itself (backup semantics allow that for a directory,
// and links are followed) gives the volume and the file index that identify
// it. Only an entry on a disk of the kind asked for is opened, and for its
// attributes only (a directory also for its listing, where that is allowed,
// which the walk reads its file indexes from next).
//
// An entry that is no link lies on the volume of the directory that lists
// it, so when that directory's identity was asked for a short while ago,
// only the entry's index is asked for: GetFileInformationByHandle asks for the volume each
// time too, which Wine answers through its mount manager, a round trip of
// three processes that cost more than reading the workbook.
std::optional<EntryIdentity> WindowsFileSystem::identityOf(const std::string& path, bool directory) {
    const std::wstring wide = xls::widePath(path);
    if (!xls::namesDiskEntry(wide)) return std::nullopt;
    const DWORD stored = GetFileAttributesW(wide.c_str());
    if (stored == INVALID_FILE_ATTRIBUTES || (stored & FILE_ATTRIBUTE_DEVICE) != 0) return std::nullopt;
    if (((stored & FILE_ATTRIBUTE_DIRECTORY) != 0) != directory) return std::nullopt;
    const auto open = [&](DWORD access) {
        return std::make_unique<xls::OwnedHandle>(CreateFileW(wide.c_str(), access,
                                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                              nullptr, OPEN_EXISTING,
                                                              directory ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr));
    };
    std::unique_ptr<xls::OwnedHandle> entry = open(FILE_READ_ATTRIBUTES | (directory ? FILE_LIST_DIRECTORY : 0));
    if (directory && entry->get() == INVALID_HANDLE_VALUE) entry = open(FILE_READ_ATTRIBUTES);
    if (entry->get() == INVALID_HANDLE_VALUE || GetFileType(entry->get()) != FILE_TYPE_DISK) return std::nullopt;

    // A link (or a folder a volume is mounted on) may lead to another volume.
    const bool link = (stored & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!link) {
        if (const std::optional<DWORD> volume = volumeOfDirectory(directoryOf(withoutEndingSeparators(wide)))) {
            IO_STATUS_BLOCK status{};
            FileIndex internal{};
            if (NtQueryInformationFile(entry->get(), &status, &internal, sizeof internal, FileInternalInformation) >=
                0) {
                if (directory) {
                    rememberVolume(withoutEndingSeparators(wide), *volume);
                    keepDirectoryHandle(withoutEndingSeparators(wide), std::move(entry));
                }
                return EntryIdentity{*volume, static_cast<std::uint64_t>(internal.indexNumber.QuadPart)};
            }
        }
    }

    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(entry->get(), &info)) return std::nullopt;
    if (((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != directory) return std::nullopt;
    const std::uint64_t index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    if (directory) {
        rememberVolume(withoutEndingSeparators(wide), info.dwVolumeSerialNumber);
        keepDirectoryHandle(withoutEndingSeparators(wide), std::move(entry));
    }
    return EntryIdentity{info.dwVolumeSerialNumber, index};
}

std::optional<DWORD> WindowsFileSystem::volumeOfDirectory(const std::wstring& directory) {
    if (directory.empty()) return std::nullopt;
    const std::lock_guard lock(volumesLock_);
    for (const DirectoryVolume& known : volumes_) {
        if (known.directory == directory) return known.volume;
    }
    return std::nullopt;
}

// The handle given last replaces the one before, which is closed (outside
// the lock: closing is a round trip to wine's server).
void WindowsFileSystem::keepDirectoryHandle(std::wstring directory, std::unique_ptr<xls::OwnedHandle> handle) {
    std::unique_ptr<xls::OwnedHandle> replaced;
    const std::lock_guard lock(keptDirectoryLock_);
    keptDirectory_ = std::move(directory);
    replaced = std::exchange(keptDirectoryHandle_, std::move(handle));
}

DirectoryFileIndexes WindowsFileSystem::readListedIndexes(const std::wstring& directory) {
    std::unique_ptr<xls::OwnedHandle> kept;
    {
        const std::lock_guard lock(keptDirectoryLock_);
        if (keptDirectoryHandle_ && keptDirectory_ == directory) kept = std::move(keptDirectoryHandle_);
    }
    if (kept) {
        DirectoryFileIndexes read = DirectoryFileIndexes::read(kept->get());
        if (!read.empty()) return read;
    }
    return DirectoryFileIndexes::read(xls::widePath(listingDirectory_));
}

void WindowsFileSystem::rememberVolume(std::wstring directory, DWORD volume) {
    const std::lock_guard lock(volumesLock_);
    volumes_[nextVolume_] = DirectoryVolume{std::move(directory), volume};
    nextVolume_ = (nextVolume_ + 1) % volumes_.size();
}

std::optional<EntryIdentity> WindowsFileSystem::directoryIdentity(const std::string& path) {
    return identityOf(path, true);
}

// The entry the listing named last is asked for as the walk comes to it: its
// index comes from the listing of its directory by handle, read once for all
// its entries, and its volume is the directory's, as for any entry that is
// no link (identityOf). Anything else is opened.
std::optional<EntryIdentity> WindowsFileSystem::fileIdentity(const std::string& path) {
    if (namesListedEntry(path)) {
        if (const std::optional<EntryIdentity> listed = listedIdentity(path)) return listed;
    }
    return identityOf(path, false);
}

std::optional<EntryIdentity> WindowsFileSystem::listedIdentity(const std::string& path) {
    constexpr DWORD kOpenedInstead = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;
    if ((found_.dwFileAttributes & kOpenedInstead) != 0) return std::nullopt;
    const std::wstring wide = xls::widePath(path);
    if (!xls::namesDiskEntry(wide)) return std::nullopt;
    const std::wstring directory = directoryOf(withoutEndingSeparators(wide));
    const std::optional<DWORD> volume = volumeOfDirectory(directory);
    if (!volume) return std::nullopt;
    if (!listedIndexes_) listedIndexes_ = readListedIndexes(directory);
    const std::optional<std::uint64_t> index = listedIndexes_->indexOf(found_.cFileName);
    if (!index) return std::nullopt;
    return EntryIdentity{*volume, *index};
}

// Letter case ignored with the system's own upper-case table, the one the
// file system uses for names.
bool WindowsFileSystem::isWithin(const std::string& path, const std::string& directory) const {
    const std::wstring widePath = comparablePath(path);
    const std::wstring wideDirectory = comparablePath(directory);
    if (widePath.size() < wideDirectory.size() || wideDirectory.size() > INT_MAX) return false;
    const int length = static_cast<int>(wideDirectory.size());
    return CompareStringOrdinal(widePath.c_str(), length, wideDirectory.c_str(), length, TRUE) == CSTR_EQUAL;
}

// From the directory entry, without opening the file.
std::optional<std::uint64_t> WindowsFileSystem::fileSize(const std::string& path) {
    const std::wstring wide = xls::widePath(path);
    if (!xls::namesDiskEntry(wide)) return std::nullopt;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return std::nullopt;
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

xls::Result<std::unique_ptr<FileContents>> WindowsFileSystem::loadFile(const std::string& path) {
    return loadFileContents(path);
}

std::unique_ptr<FileSystem> makePlatformFileSystem() { return std::make_unique<WindowsFileSystem>(); }

}  // namespace sorvanek::search
