// loadWorkbookFile on POSIX systems; workbook_file_windows.cpp is the Windows one.
#include "xls/workbook_file.h"

#include <cerrno>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvanek::xls {

namespace {

Error cannotOpen(std::string context) { return makeError(ErrorKind::CannotOpen, std::move(context)); }

Error fromErrno(int error) { return cannotOpen(std::strerror(error)); }

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

// The file is read into memory, not mapped: a mapped file that another
// program shortens while we scan it kills the process with SIGBUS, and the
// copy costs little next to decoding the records.
Result<FileBytes> loadWorkbookFile(const std::string& path) {
    // O_NONBLOCK: opening a FIFO for reading waits for a writer otherwise.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) return fromErrno(errno);

    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return fromErrno(errno);
    if (!S_ISREG(info.st_mode)) return cannotOpen("not a regular file");

    FileBytes file;
    if (info.st_size <= 0) return file;
    const auto size = static_cast<std::size_t>(info.st_size);
    file.data_.reset(new (std::nothrow) std::uint8_t[size]);
    if (!file.data_) return cannotOpen("not enough memory for " + std::to_string(size) + " bytes");

    // A file that shrinks while it is read gives what it still held.
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd.get(), file.data_.get() + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fromErrno(errno);
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    file.size_ = done;
    return file;
}

}  // namespace sorvanek::xls
