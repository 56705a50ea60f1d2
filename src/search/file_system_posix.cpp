#include "search/file_system_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "search/loaded_file.h"

namespace sorvanek::search {

namespace {

bool isDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

bool isHiddenName(std::string_view name) { return !name.empty() && name.front() == '.' && !isDotOrDotDot(name); }

// The last component of `path`, trailing separators aside.
std::string_view lastComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

Attributes typeAttributes(mode_t mode) {
    if (S_ISDIR(mode)) return kDirectory;
    if (S_ISREG(mode)) return kArchive;
    return kSystem;
}

// What the selection rule needs of an entry, from the directory entry's type
// where it tells, otherwise by following the name (a link to a directory is
// one). An entry that cannot be followed carries no type bit.
Attributes listedAttributes(DIR* directory, const dirent& entry) {
    const std::string_view name(entry.d_name);
    Attributes carried = isHiddenName(name) ? kHidden : 0;
    switch (entry.d_type) {
        case DT_DIR: return carried | kDirectory;
        case DT_REG: return carried | kArchive;
        case DT_LNK:
        case DT_UNKNOWN: {
            struct stat status {};
            if (fstatat(dirfd(directory), entry.d_name, &status, 0) == 0) carried |= typeAttributes(status.st_mode);
            return carried;
        }
        default: return carried | kSystem;
    }
}

}  // namespace

PosixFileSystem::~PosixFileSystem() { closeListing(); }

void PosixFileSystem::closeListing() {
    if (listing_ != nullptr) closedir(listing_);
    listing_ = nullptr;
}

std::string PosixFileSystem::startListing(const std::string& directory, Attributes requested) {
    closeListing();
    listing_ = opendir(directory.c_str());
    requested_ = requested;
    return nextEntry();
}

std::string PosixFileSystem::nextEntry() {
    if (listing_ == nullptr) return {};
    // Bounded by the directory's entries: readdir returns each once, then null.
    while (const dirent* entry = readdir(listing_)) {
        if (entry->d_name[0] == '\0') continue;
        if (listingSelects(listedAttributes(listing_, *entry), requested_)) return entry->d_name;
    }
    closeListing();
    return {};
}

std::optional<Attributes> PosixFileSystem::attributes(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return std::nullopt;
    Attributes bits = typeAttributes(status.st_mode);
    if (isHiddenName(lastComponent(path))) bits |= kHidden;
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) bits |= kReadOnly;
    return bits;
}

std::optional<DirectoryIdentity> PosixFileSystem::directoryIdentity(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
    return DirectoryIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

bool PosixFileSystem::isWithin(const std::string& path, const std::string& directory) const {
    return std::string_view(path).starts_with(directory);
}

xls::Result<std::unique_ptr<FileContents>> PosixFileSystem::loadFile(const std::string& path) {
    return loadFileContents(path);
}

std::unique_ptr<FileSystem> makePlatformFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace sorvanek::search
