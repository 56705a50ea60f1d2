#include "search/directory_file_indexes_windows.h"

#include <windows.h>

#include <cstddef>
#include <vector>

#include "sorvanek/xls/owned_handle_windows.h"

namespace sorvanek::search {

namespace {

// Room for a few hundred entries a call; 8-byte aligned, as the records are.
constexpr std::size_t kBatchBytes = 64 * 1024;
constexpr std::size_t kNameOffset = offsetof(FILE_ID_BOTH_DIR_INFO, FileName);

}  // namespace

DirectoryFileIndexes DirectoryFileIndexes::read(const std::wstring& directory) {
    const xls::OwnedHandle listing(CreateFileW(directory.c_str(), FILE_LIST_DIRECTORY,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (listing.get() == INVALID_HANDLE_VALUE || GetFileType(listing.get()) != FILE_TYPE_DISK) return {};
    return read(listing.get());
}

DirectoryFileIndexes DirectoryFileIndexes::read(HANDLE directory) {
    DirectoryFileIndexes read;
    std::vector<std::uint64_t> batch(kBatchBytes / sizeof(std::uint64_t));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(batch.data());
    // Bounded by the directory's entries: each call gives the next ones, then
    // fails at the end. Within a batch every record is checked to lie in it,
    // and each next one begins past the one before.
    // The first call asks for the listing from its start, whatever was read
    // of it before.
    FILE_INFO_BY_HANDLE_CLASS batchClass = FileIdBothDirectoryRestartInfo;
    while (GetFileInformationByHandleEx(directory, batchClass, batch.data(), static_cast<DWORD>(kBatchBytes))) {
        batchClass = FileIdBothDirectoryInfo;
        std::size_t at = 0;
        while (at + kNameOffset <= kBatchBytes) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes + at);
            const std::size_t nameBytes = entry->FileNameLength;
            if (nameBytes % sizeof(wchar_t) != 0 || nameBytes > kBatchBytes - at - kNameOffset) break;
            read.indexes_.insert_or_assign(std::wstring(entry->FileName, nameBytes / sizeof(wchar_t)),
                                           static_cast<std::uint64_t>(entry->FileId.QuadPart));
            if (entry->NextEntryOffset == 0) break;
            at += entry->NextEntryOffset;
        }
    }
    return read;
}

std::optional<std::uint64_t> DirectoryFileIndexes::indexOf(const std::wstring& name) const {
    const auto found = indexes_.find(name);
    if (found == indexes_.end() || found->second == 0) return std::nullopt;
    return found->second;
}

}  // namespace sorvanek::search
