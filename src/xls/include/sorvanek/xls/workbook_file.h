#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "sorvanek/xls/error.h"

namespace sorvanek::xls {

// A file's bytes, read into memory. They are not mapped: a mapped file that
// another program shortens while it is being read kills the reading process.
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
    friend Result<FileBytes> loadWorkbookFile(const std::string& path);
    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t size_ = 0;
};

// Opens a file without blocking (a FIFO, device or socket named *.xls is
// refused, and so is a directory), checks that it is a regular file, and
// reads it whole, unless its first bytes show binary data that no format
// reads (NotWorkbook, and nothing more is read). `path` is the platform's narrow path (bytes on POSIX).
Result<FileBytes> loadWorkbookFile(const std::string& path);

}  // namespace sorvanek::xls
