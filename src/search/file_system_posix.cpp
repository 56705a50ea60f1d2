#include "search/file_system_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

#include "search/loaded_file.h"

namespace sorvanek::search {

namespace {

bool isDotOrDotDot(std::string_view name) { return name == "." || name == ".."; }

bool isHiddenName(std::string_view name) { return !name.empty() && name.front() == '.' && !isDotOrDotDot(name); }

// `path` as the directory it lies in and its last name, trailing "/"
// aside; "/" itself is "." in "/".
struct SplitPath {
    std::string_view directory;
    std::string name;
};

SplitPath splitPath(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    if (path == "/") return {path, "."};
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return {{}, path.empty() ? "." : std::string(path)};
    return {path.substr(0, slash + 1), std::string(path.substr(slash + 1))};
}

xls::Error systemError(int error) { return xls::makeError(xls::ErrorKind::CannotOpen, std::strerror(error)); }

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    void release() { fd_ = -1; }

private:
    int fd_;
};

// A FIFO, socket or device carries no type bit at all: like a regular file
// it is listed in both ways of scanning, so that one named like a workbook
// is said to be none whichever way it is met.
Attributes typeAttributes(mode_t mode) {
    if (S_ISDIR(mode)) return kDirectory;
    if (S_ISREG(mode)) return kArchive;
    return 0;
}

// What the selection rule needs of an entry, from the directory entry's type
// where it tells, otherwise by following the name (a link to a directory is
// one). An entry that cannot be followed carries no type bit, and its type
// is not told.
struct EntryType {
    Attributes attributes = 0;
    bool told = true;
};

EntryType entryType(DIR* directory, const dirent& entry) {
    const std::string_view name(entry.d_name);
    const Attributes carried = isHiddenName(name) ? kHidden : 0;
    switch (entry.d_type) {
        case DT_DIR: return {carried | kDirectory};
        case DT_REG: return {carried | kArchive};
        case DT_LNK:
        case DT_UNKNOWN: {
            struct stat status {};
            if (fstatat(dirfd(directory), entry.d_name, &status, 0) != 0) return {carried, false};
            return {carried | typeAttributes(status.st_mode)};
        }
        default: return {carried};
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
    listingFailure_.reset();
    requested_ = requested;
    listingDirectory_ = directory;
    lastName_.clear();
    listingThread_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    {
        HandleChain& chain = listingChain_;
        const std::lock_guard lock(chain.lock);
        const int handle = chain.handles.open(directory);
        // The handle looks names up; reading the directory takes one of its own.
        Descriptor readable(handle == -1 ? -1 : ::openat(handle, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (readable.get() >= 0) listing_ = fdopendir(readable.get());
        if (listing_ == nullptr) {
            listingFailure_ = systemError(errno);
            return {};
        }
        readable.release();
    }
    return nextEntry();
}

std::string PosixFileSystem::nextEntry() {
    if (listing_ == nullptr) return {};
    // Bounded by the directory's entries: readdir returns each once, then null.
    while (true) {
        errno = 0;
        const dirent* entry = readdir(listing_);
        if (entry == nullptr) break;
        if (entry->d_name[0] == '\0') continue;
        const EntryType type = entryType(listing_, *entry);
        if (listingSelects(type.attributes, requested_)) {
            lastName_ = entry->d_name;
            lastAttributes_ = type.attributes;
            lastTyped_ = type.told;
            return lastName_;
        }
    }
    lastName_.clear();
    if (errno != 0) listingFailure_ = systemError(errno);
    closeListing();
    return {};
}

std::vector<ListedEntry> PosixFileSystem::listEntries(const std::string& directory, Attributes requested) {
    return listDirectory(directory, requested).entries;
}

// The identity from the open directory itself: no second look up its path.
FileSystem::DirectoryListing PosixFileSystem::listDirectory(const std::string& directory, Attributes requested) {
    DirectoryListing listed;
    Descriptor opened(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (opened.get() < 0) return listed;
    struct stat info {};
    if (::fstat(opened.get(), &info) == 0) {
        listed.identity = EntryIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    }
    DIR* listing = fdopendir(opened.get());
    if (listing == nullptr) return listed;
    opened.release();
    // Bounded by the directory's entries: readdir returns each once, then null.
    while (const dirent* entry = readdir(listing)) {
        if (entry->d_name[0] == '\0') continue;
        const Attributes carried = entryType(listing, *entry).attributes;
        if (listingSelects(carried, requested)) listed.entries.push_back(ListedEntry{entry->d_name, carried});
    }
    closedir(listing);
    return listed;
}

std::optional<xls::Error> PosixFileSystem::listingFailure() const { return listingFailure_; }

PosixFileSystem::HandleChain& PosixFileSystem::chainOfThisThread() {
    const bool listing = listingThread_.load(std::memory_order_relaxed) == std::this_thread::get_id();
    return listing ? listingChain_ : sharedChain_;
}

bool PosixFileSystem::status(std::string_view path, struct stat& info) {
    const SplitPath split = splitPath(path);
    HandleChain& chain = chainOfThisThread();
    const std::lock_guard lock(chain.lock);
    const int directory = chain.handles.open(split.directory);
    return directory != -1 && ::fstatat(directory, split.name.c_str(), &info, 0) == 0;
}

std::optional<Attributes> PosixFileSystem::attributes(const std::string& path) {
    const SplitPath split = splitPath(path);
    HandleChain& chain = chainOfThisThread();
    const std::lock_guard lock(chain.lock);
    const int directory = chain.handles.open(split.directory);
    struct stat info {};
    if (directory == -1 || ::fstatat(directory, split.name.c_str(), &info, 0) != 0) return std::nullopt;
    Attributes bits = typeAttributes(info.st_mode);
    if (isHiddenName(split.name)) bits |= kHidden;
    if (::faccessat(directory, split.name.c_str(), W_OK, AT_EACCESS) != 0) bits |= kReadOnly;
    return bits;
}

// An entry whose type the listing could not tell (a link that leads
// nowhere) is looked at again, so that it is missing as it is for
// attributes().
std::optional<Attributes> PosixFileSystem::listedAttributes(const std::string& path) {
    const bool named = !lastName_.empty() && path.size() == listingDirectory_.size() + lastName_.size() &&
                       path.starts_with(listingDirectory_) && path.ends_with(lastName_);
    if (named && lastTyped_) return lastAttributes_;
    return attributes(path);
}

std::optional<EntryIdentity> PosixFileSystem::directoryIdentity(const std::string& path) {
    struct stat info {};
    if (!status(path, info) || !S_ISDIR(info.st_mode)) return std::nullopt;
    return EntryIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<EntryIdentity> PosixFileSystem::fileIdentity(const std::string& path) {
    struct stat info {};
    if (!status(path, info) || !S_ISREG(info.st_mode)) return std::nullopt;
    return EntryIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

bool PosixFileSystem::isWithin(const std::string& path, const std::string& directory) const {
    return std::string_view(path).starts_with(directory);
}

// By the path, as loadFile() opens it, when the system can resolve it.
std::optional<std::uint64_t> PosixFileSystem::fileSize(const std::string& path) {
    struct stat info {};
    const bool known = path.size() < PATH_MAX ? ::stat(path.c_str(), &info) == 0 : status(path, info);
    if (!known || !S_ISREG(info.st_mode) || info.st_size < 0) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

namespace {

// The open file answers all three: its size and identity from the status
// taken at the open.
class OpenedLoad final : public FileSystem::PendingLoad {
public:
    explicit OpenedLoad(xls::Result<xls::OpenWorkbookFile> file) : file_(std::move(file)) {}
    std::optional<std::uint64_t> size() const override {
        if (!file_) return std::nullopt;
        return file_.value().size();
    }
    std::optional<EntryIdentity> identity() const override {
        if (!file_) return std::nullopt;
        return EntryIdentity{file_.value().device(), file_.value().inode()};
    }
    xls::Result<std::unique_ptr<FileContents>> load() override {
        if (!file_) return file_.error();
        return readFileContents(file_.value());
    }

private:
    const xls::Result<xls::OpenWorkbookFile> file_;
};

}  // namespace

std::unique_ptr<FileSystem::PendingLoad> PosixFileSystem::prepareLoad(const std::string& path) {
    return std::make_unique<OpenedLoad>(openFile(path));
}

xls::Result<std::unique_ptr<FileContents>> PosixFileSystem::loadFile(const std::string& path) {
    const xls::Result<xls::OpenWorkbookFile> file = openFile(path);
    if (!file) return file.error();
    return readFileContents(file.value());
}

xls::Result<xls::OpenWorkbookFile> PosixFileSystem::openFile(const std::string& path) {
    // A path short enough for the system is resolved by it: the kept handles
    // follow one walk at a time, and workers loading in parallel would take
    // them from one another, each reopening the levels the other let go.
    if (path.size() < PATH_MAX) return xls::openWorkbookFileAt(AT_FDCWD, path);
    const SplitPath split = splitPath(path);
    // The directory's handle is taken for this file alone, so that the file
    // is opened outside the lock.
    int directory = AT_FDCWD;
    {
        HandleChain& chain = chainOfThisThread();
        const std::lock_guard lock(chain.lock);
        const int shared = chain.handles.open(split.directory);
        if (shared == -1) return systemError(errno);
        if (shared != AT_FDCWD) directory = ::fcntl(shared, F_DUPFD_CLOEXEC, 0);
        if (directory == -1) return systemError(errno);
    }
    const Descriptor owned(directory == AT_FDCWD ? -1 : directory);
    return xls::openWorkbookFileAt(directory, split.name);
}

std::unique_ptr<FileSystem> makePlatformFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace sorvanek::search
