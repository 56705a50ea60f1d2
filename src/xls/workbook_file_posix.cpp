// loadWorkbookFile on POSIX systems; workbook_file_windows.cpp is the Windows one.
#include "sorvanek/xls/workbook_file.h"

#include <algorithm>
#include <array>

#include <cerrno>
#include <cstring>
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "xls/file_format.h"

namespace sorvanek::xls {

namespace {

Error cannotOpen(std::string context) { return makeError(ErrorKind::CannotOpen, std::move(context)); }

// A FIFO, device, socket or directory under a workbook's name is no
// workbook: it is said as one, and (unlike a file that cannot be opened)
// fails nothing.
Error notRegularFile() { return makeError(ErrorKind::NotWorkbook, "not a regular file"); }

Error fromErrno(int error) { return cannotOpen(std::strerror(error)); }

Error noMemoryFor(std::uint64_t size) { return cannotOpen("not enough memory for " + std::to_string(size) + " bytes"); }

// Reads up to `size` bytes from `offset` on into `into`; fewer only at the
// end of the file. -1 on a read error (errno says which).
ssize_t readFully(int fd, std::uint8_t* into, std::size_t size, std::size_t offset) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

}  // namespace

Result<FileBytes> loadWorkbookFile(const std::string& path) { return loadWorkbookFileAt(AT_FDCWD, path); }

Result<FileBytes> loadWorkbookFileAt(int directory, const std::string& name) {
    Result<OpenWorkbookFile> file = openWorkbookFileAt(directory, name);
    if (!file) return file.error();
    return file.value().read();
}

OpenWorkbookFile::~OpenWorkbookFile() {
    if (fd_ >= 0) ::close(fd_);
}

Result<OpenWorkbookFile> openWorkbookFileAt(int directory, const std::string& name) {
    // Opening a FIFO releases a writer waiting for a reader, and opening a
    // device acts on it (a tape rewinds): only a regular file is opened.
    struct stat info {};
    if (::fstatat(directory, name.c_str(), &info, 0) != 0) return fromErrno(errno);
    if (!S_ISREG(info.st_mode)) return notRegularFile();

    // O_NONBLOCK: should a FIFO have taken the file's place meanwhile, its
    // open would wait for a writer otherwise.
    FileDescriptor fd(::openat(directory, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return fromErrno(errno);
    if (::fstat(fd.get(), &info) != 0) return fromErrno(errno);
    if (!S_ISREG(info.st_mode)) return notRegularFile();
    const std::uint64_t size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    return OpenWorkbookFile(fd.release(), size, static_cast<std::uint64_t>(info.st_dev),
                            static_cast<std::uint64_t>(info.st_ino));
}

// The file is read into memory, not mapped: a mapped file that another
// program shortens while we scan it kills the process with SIGBUS, and the
// copy costs little next to decoding the records. A file that shrinks while
// it is read gives what it still held.
Result<FileBytes> OpenWorkbookFile::read() const {
    FileBytes file;
    if (size_ == 0) return file;
    if constexpr (sizeof(std::size_t) < sizeof size_) {
        if (size_ > SIZE_MAX) return noMemoryFor(size_);
    }
    const auto size = static_cast<std::size_t>(size_);

    if (size <= kReadAtOnceSize) {
        file.data_ = takeFileBuffer(size);
        if (!file.data_) return noMemoryFor(size);
        const ssize_t done = readFully(fd_, file.data_.get(), size, 0);
        if (done < 0) return fromErrno(errno);
        file.size_ = static_cast<std::size_t>(done);
        if (auto refused = unknownFormatError(file.bytes())) return *refused;
        return file;
    }

    // The first bytes tell whether any format reads the file at all: binary
    // data of any size (a 2 GB sparse file named .xls) costs one small read.
    std::array<std::uint8_t, kFormatHeadSize> head{};
    const ssize_t headSize = readFully(fd_, head.data(), head.size(), 0);
    if (headSize < 0) return fromErrno(errno);
    const std::span<const std::uint8_t> headBytes(head.data(), static_cast<std::size_t>(headSize));
    if (auto refused = unknownFormatError(headBytes)) return *refused;

    file.data_ = takeFileBuffer(size);
    if (!file.data_) return noMemoryFor(size);
    std::copy(headBytes.begin(), headBytes.end(), file.data_.get());

    std::size_t done = headBytes.size();
    if (done == head.size()) {
        const ssize_t rest = readFully(fd_, file.data_.get() + done, size - done, done);
        if (rest < 0) return fromErrno(errno);
        done += static_cast<std::size_t>(rest);
    }
    file.size_ = done;
    return file;
}

}  // namespace sorvanek::xls
