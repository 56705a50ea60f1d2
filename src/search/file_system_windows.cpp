#include "search/file_system_windows.h"

#include "search/loaded_file.h"
#include "text/wide_text_windows.h"
#include "sorvanek/xls/wide_path_windows.h"

namespace sorvanek::search {

namespace {

// Windows keeps more bits (compressed, reparse point, ...); the search
// knows these five, which have the same values there.
constexpr DWORD kKnownBits = kReadOnly | kHidden | kSystem | kDirectory | kArchive;

Attributes knownAttributes(DWORD stored) { return static_cast<Attributes>(stored & kKnownBits); }

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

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
    requested_ = requested;
    const std::wstring pattern = xls::widePath(directory + "*");
    // The basic information level skips the short 8.3 names, which the
    // search never uses.
    listing_ = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found_, FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH);
    return selectFrom(listing_ != INVALID_HANDLE_VALUE);
}

std::string WindowsFileSystem::nextEntry() {
    if (listing_ == INVALID_HANDLE_VALUE) return {};
    return selectFrom(FindNextFileW(listing_, &found_) != 0);
}

std::string WindowsFileSystem::selectFrom(bool haveEntry) {
    // Bounded by the directory's entries: FindNextFileW gives each once,
    // then fails.
    while (haveEntry) {
        if (found_.cFileName[0] != L'\0' && listingSelects(knownAttributes(found_.dwFileAttributes), requested_)) {
            return text::utf8FromWide(found_.cFileName);
        }
        haveEntry = FindNextFileW(listing_, &found_) != 0;
    }
    closeListing();
    return {};
}

std::optional<Attributes> WindowsFileSystem::attributes(const std::string& path) {
    const DWORD stored = GetFileAttributesW(xls::widePath(path).c_str());
    if (stored == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    return knownAttributes(stored);
}

// Opening the directory itself (backup semantics allow that, and links are
// followed) gives the volume and the file index that identify it.
std::optional<DirectoryIdentity> WindowsFileSystem::directoryIdentity(const std::string& path) {
    Handle directory(CreateFileW(xls::widePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (directory.get() == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(directory.get(), &info)) return std::nullopt;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::nullopt;
    const std::uint64_t index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    return DirectoryIdentity{info.dwVolumeSerialNumber, index};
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

xls::Result<std::unique_ptr<FileContents>> WindowsFileSystem::loadFile(const std::string& path) {
    return loadFileContents(path);
}

std::unique_ptr<FileSystem> makePlatformFileSystem() { return std::make_unique<WindowsFileSystem>(); }

}  // namespace sorvanek::search
