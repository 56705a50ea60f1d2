#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace sorvanek::search {

// The file index of each entry of one directory, read from one listing of
// the directory by its handle: one open for all of them, where asking each
// file for its own takes an open and a close (under wine, three round trips
// to its server for every workbook).
class DirectoryFileIndexes {
public:
    // Empty when the directory cannot be opened or listed.
    static DirectoryFileIndexes read(const std::wstring& directory);
    // From a handle of the directory opened for its listing, from its start.
    static DirectoryFileIndexes read(HANDLE directory);

    // Nothing for a name the listing did not hold, and for an index of 0,
    // which file systems without file indexes give.
    std::optional<std::uint64_t> indexOf(const std::wstring& name) const;
    bool empty() const { return indexes_.empty(); }

private:
    std::unordered_map<std::wstring, std::uint64_t> indexes_;
};

}  // namespace sorvanek::search
