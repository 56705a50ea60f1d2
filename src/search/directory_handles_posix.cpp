#if !defined(_WIN32)

#include "search/directory_handles_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace sorvanek::search {

namespace {

// A handle to look names up in, not to read: on Linux it needs no read
// permission on the directory, only on the way there, as a path does.
#if defined(O_PATH)
constexpr int kLookupOnly = O_PATH;
#else
constexpr int kLookupOnly = O_RDONLY;
#endif
constexpr int kDirectoryFlags = kLookupOnly | O_DIRECTORY | O_CLOEXEC;

// The levels nearest the deepest one stay open, as a walk lists them next;
// above them, every stride-th level, the stride doubling as the chain grows
// so that no more than kSpacedLevels of them are open. Reopening a level
// then costs at most a stride of opens, and a walk back up opens
// kNearLevels of them at once.
constexpr std::size_t kNearLevels = 16;
constexpr std::size_t kSpacedLevels = 64;

void closeHandle(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

DirectoryHandles::~DirectoryHandles() { truncate(0); }

std::size_t DirectoryHandles::openHandles() const {
    return static_cast<std::size_t>(
        std::count_if(levels_.begin(), levels_.end(), [](const Level& level) { return level.fd >= 0; }));
}

void DirectoryHandles::reset(bool absolute) {
    truncate(0);
    absolute_ = absolute;
    stride_ = 1;
    Level base;
    base.end = absolute ? 1 : 0;
    base.fd = absolute ? ::open("/", kDirectoryFlags) : AT_FDCWD;
    if (base.fd == -1) return;
    levels_.push_back(base);
    path_.assign(absolute ? 1 : 0, '/');
}

void DirectoryHandles::truncate(std::size_t levels) {
    for (std::size_t i = levels; i < levels_.size(); ++i) closeHandle(levels_[i].fd);
    if (levels < levels_.size()) levels_.resize(levels);
    path_.resize(levels_.empty() ? 0 : levels_.back().end);
}

int DirectoryHandles::open(std::string_view path) {
    const bool absolute = !path.empty() && path.front() == '/';
    if (levels_.empty() || absolute != absolute_) {
        reset(absolute);
        if (levels_.empty()) return -1;
    }

    // The levels this path shares with the last one, name for name.
    const std::size_t common = static_cast<std::size_t>(
        std::mismatch(path_.begin(), path_.end(), path.begin(), path.end()).first - path_.begin());
    std::size_t kept = 1;
    while (kept < levels_.size()) {
        const std::size_t end = levels_[kept].end;
        if (end > common || (end < path.size() && path[end] != '/')) break;
        ++kept;
    }
    truncate(kept);
    if (levels_.back().fd == -1 && !reopen(levels_.size() - 1)) return -1;

    // The rest, one name at a time; bounded by the path's length.
    std::size_t at = levels_.back().end;
    while (true) {
        while (at < path.size() && path[at] == '/') ++at;
        if (at == path.size()) break;
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        const int fd = ::openat(levels_.back().fd, std::string(path.substr(at, end - at)).c_str(), kDirectoryFlags);
        if (fd < 0) return -1;
        path_.append(path.substr(path_.size(), end - path_.size()));
        levels_.push_back(Level{at, end, fd});
        letGo();
        at = end;
    }
    return levels_.back().fd;
}

// Opens `level` from the nearest open level above it, keeping the handles
// on the way as letGo() would have.
bool DirectoryHandles::reopen(std::size_t level) {
    std::size_t from = level;
    while (levels_[from].fd == -1) --from;  // level 0 is always open
    for (std::size_t i = from + 1; i <= level; ++i) {
        const Level& parent = levels_[i - 1];
        Level& current = levels_[i];
        current.fd = ::openat(parent.fd, path_.substr(current.begin, current.end - current.begin).c_str(),
                              kDirectoryFlags);
        if (current.fd < 0) {
            truncate(i);
            return false;
        }
    }
    for (std::size_t i = from + 1; i + kNearLevels < levels_.size(); ++i) {
        if (i % stride_ != 0) closeHandle(levels_[i].fd);
    }
    return true;
}

// After a level was added: the one that has left the nearest levels is let
// go unless it is a stride-th one, and when the chain has grown past
// kSpacedLevels strides the stride doubles.
void DirectoryHandles::letGo() {
    const std::size_t count = levels_.size();
    if (count > kNearLevels + 1) {
        const std::size_t leaving = count - 1 - kNearLevels;
        if (leaving % stride_ != 0) closeHandle(levels_[leaving].fd);
    }
    if ((count - 1) / stride_ > kSpacedLevels) {
        stride_ *= 2;
        for (std::size_t i = stride_ / 2; i + kNearLevels < count; i += stride_) closeHandle(levels_[i].fd);
    }
}

}  // namespace sorvanek::search

#endif
