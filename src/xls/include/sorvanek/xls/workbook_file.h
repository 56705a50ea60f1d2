#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "sorvanek/xls/error.h"
#if defined(_WIN32)
#include "sorvanek/xls/file_buffer_windows.h"
#else
#include "sorvanek/xls/file_buffer_posix.h"
#endif

namespace sorvanek::xls {

// A file's bytes, read into memory (the platform's file_buffer header says
// where). They are not mapped: a mapped file that another program shortens
// while it is being read kills the reading process.
class FileBytes {
public:
    FileBytes() = default;
    FileBytes(FileBytes&& other) noexcept : data_(std::move(other.data_)), size_(std::exchange(other.size_, 0)) {}
    FileBytes& operator=(FileBytes&& other) noexcept {
        data_ = std::move(other.data_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    std::span<const std::uint8_t> bytes() const { return {data_.get(), size_}; }

private:
#if defined(_WIN32)
    friend Result<FileBytes> loadWorkbookFile(const std::string& path);
#else
    friend class OpenWorkbookFile;
#endif
    FileBuffer data_;
    std::size_t size_ = 0;
};

// Reads a regular file whole, unless its first bytes show binary data that
// no format reads (NotWorkbook, and nothing more is read). Nothing but a
// regular file is opened: the type is looked at before the open (a FIFO,
// device or socket named *.xls is refused without being touched, and so is a
// directory), and again on the open file, which is opened without blocking
// in case it was replaced in between. `path` is the platform's narrow path
// (bytes on POSIX).
Result<FileBytes> loadWorkbookFile(const std::string& path);

#if !defined(_WIN32)
// The same for the entry `name` of the directory open as `directory` (or
// AT_FDCWD), so that a path of any length can be read.
Result<FileBytes> loadWorkbookFileAt(int directory, const std::string& name);

// A regular file opened as loadWorkbookFileAt opens one, its bytes not read
// yet: its size, as it stood at the open, can be weighed before memory is
// taken for them, without looking the name up again.
class OpenWorkbookFile {
public:
    OpenWorkbookFile(OpenWorkbookFile&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)),
          size_(std::exchange(other.size_, 0)),
          device_(other.device_),
          inode_(other.inode_) {}
    OpenWorkbookFile& operator=(OpenWorkbookFile&&) = delete;
    OpenWorkbookFile(const OpenWorkbookFile&) = delete;
    OpenWorkbookFile& operator=(const OpenWorkbookFile&) = delete;
    ~OpenWorkbookFile();

    std::uint64_t size() const { return size_; }
    // The open file's device and inode: which file the name led to.
    std::uint64_t device() const { return device_; }
    std::uint64_t inode() const { return inode_; }

    // Its bytes as loadWorkbookFileAt reads them, from the first one each
    // time it is asked: up to the size taken at the open.
    Result<FileBytes> read() const;

private:
    friend Result<OpenWorkbookFile> openWorkbookFileAt(int directory, const std::string& name);
    OpenWorkbookFile(int fd, std::uint64_t size, std::uint64_t device, std::uint64_t inode)
        : fd_(fd), size_(size), device_(device), inode_(inode) {}

    int fd_;
    std::uint64_t size_;
    std::uint64_t device_;
    std::uint64_t inode_;
};

Result<OpenWorkbookFile> openWorkbookFileAt(int directory, const std::string& name);
#endif

}  // namespace sorvanek::xls
