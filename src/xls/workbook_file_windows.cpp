#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "sorvanek/xls/owned_handle_windows.h"
#include "sorvanek/xls/system_error_windows.h"
#include "sorvanek/xls/wide_path_windows.h"
#include "sorvanek/xls/workbook_file.h"
#include "xls/file_format.h"

namespace sorvanek::xls {

namespace {

Error cannotOpen(std::string context) { return makeError(ErrorKind::CannotOpen, std::move(context)); }

// A FIFO, device, socket or directory under a workbook's name is no
// workbook: it is said as one, and (unlike a file that cannot be opened)
// fails nothing.
Error notRegularFile() { return makeError(ErrorKind::NotWorkbook, "not a regular file"); }

Error fromLastError() { return systemError(GetLastError()); }

Error noMemoryFor(std::uint64_t size) { return cannotOpen("not enough memory for " + std::to_string(size) + " bytes"); }

// ReadFile takes a 32-bit count.
constexpr std::size_t kLargestRead = std::size_t{1} << 30;

// Reads up to `size` bytes at the file's current position into `into`;
// fewer only at the end of the file. False on a read error.
bool readFully(HANDLE file, std::uint8_t* into, std::size_t size, std::size_t& done) {
    done = 0;
    while (done < size) {
        const auto chunk = static_cast<DWORD>(std::min(size - done, kLargestRead));
        DWORD got = 0;
        if (!ReadFile(file, into + done, chunk, &got, nullptr)) return false;
        if (got == 0) break;
        done += got;
    }
    return true;
}

}  // namespace

// The file is read into memory, not mapped: a view of a file on a network
// share or a removable disk that goes away while we scan it raises an
// in-page error that GCC-built code cannot catch, and the copy costs little
// next to decoding the records. Opening a pipe connects to its server and
// opening a device acts on it, so what is not a file on a disk is refused
// before it is opened: a device path or name, a directory, an entry the
// system marks as a device. Whatever is opened is checked again on its
// handle.
Result<FileBytes> loadWorkbookFile(const std::string& path) {
    const std::wstring wide = widePath(path);
    if (!namesDiskEntry(wide)) return notRegularFile();
    const DWORD stored = GetFileAttributesW(wide.c_str());
    if (stored == INVALID_FILE_ATTRIBUTES) return fromLastError();
    if ((stored & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) return notRegularFile();
    // Every sharing mode: the workbook may be open in Excel, which writes it.
    OwnedHandle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return fromLastError();
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return notRegularFile();

    // The standard information, not GetFileInformationByHandle: that asks
    // for the volume too, which Wine answers through its mount manager, a
    // round trip of three processes for every workbook.
    FILE_STANDARD_INFO info{};
    if (!GetFileInformationByHandleEx(file.get(), FileStandardInfo, &info, sizeof info)) return fromLastError();
    if (info.Directory || info.EndOfFile.QuadPart < 0) return notRegularFile();

    const auto fileSize = static_cast<std::uint64_t>(info.EndOfFile.QuadPart);
    FileBytes bytes;
    if (fileSize == 0) return bytes;
    if constexpr (sizeof(std::size_t) < sizeof fileSize) {
        if (fileSize > SIZE_MAX) return noMemoryFor(fileSize);
    }
    const auto size = static_cast<std::size_t>(fileSize);

    if (size <= kReadAtOnceSize) {
        bytes.data_ = takeFileBuffer(size);
        if (!bytes.data_) return noMemoryFor(size);
        std::size_t done = 0;
        if (!readFully(file.get(), bytes.data_.get(), size, done)) return fromLastError();
        bytes.size_ = done;
        if (auto refused = unknownFormatError(bytes.bytes())) return *refused;
        return bytes;
    }

    // The first bytes tell whether any format reads the file at all: binary
    // data of any size costs one small read.
    std::array<std::uint8_t, kFormatHeadSize> head{};
    std::size_t headSize = 0;
    if (!readFully(file.get(), head.data(), head.size(), headSize)) return fromLastError();
    const std::span<const std::uint8_t> headBytes(head.data(), headSize);
    if (auto refused = unknownFormatError(headBytes)) return *refused;

    bytes.data_ = takeFileBuffer(size);
    if (!bytes.data_) return noMemoryFor(size);
    std::copy(headBytes.begin(), headBytes.end(), bytes.data_.get());

    // A file that shrinks while it is read gives what it still held.
    std::size_t done = headSize;
    if (done == head.size()) {
        std::size_t rest = 0;
        if (!readFully(file.get(), bytes.data_.get() + done, size - done, rest)) return fromLastError();
        done += rest;
    }
    bytes.size_ = done;
    return bytes;
}

}  // namespace sorvanek::xls
