#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "xls/error.h"

namespace sorvanek::xls {

// A file's bytes, read-only, mapped or read into memory.
class FileBytes {
public:
    FileBytes() = default;
    FileBytes(FileBytes&&) noexcept;
    FileBytes& operator=(FileBytes&&) noexcept;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

private:
    friend Result<FileBytes> loadWorkbookFile(const std::string& path);
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::unique_ptr<std::uint8_t[]> owned_;
};

// Opens a file without blocking (a FIFO, device or socket named *.xls is
// refused, and so is a directory), checks that it is a regular file, and
// maps it read-only. `path` is the platform's narrow path (bytes on POSIX).
Result<FileBytes> loadWorkbookFile(const std::string& path);

}  // namespace sorvanek::xls
