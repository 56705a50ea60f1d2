#pragma once

#include <dirent.h>

#include "search/file_system.h"

namespace sorvanek::search {

// The file system of a POSIX system, with its file types mapped onto the
// attribute bits: a directory, or a link to one, is a directory; a regular
// file (or a link to one) is archive; anything else (FIFO, socket, device) is
// system; a name that begins with "." (but "." and "..") is hidden; what the
// user may not write is read-only.
class PosixFileSystem final : public FileSystem {
public:
    PosixFileSystem() = default;
    PosixFileSystem(const PosixFileSystem&) = delete;
    PosixFileSystem& operator=(const PosixFileSystem&) = delete;
    ~PosixFileSystem() override;

    std::string startListing(const std::string& directory, Attributes requested) override;
    std::string nextEntry() override;
    std::optional<Attributes> attributes(const std::string& path) override;
    std::optional<DirectoryIdentity> directoryIdentity(const std::string& path) override;
    bool isWithin(const std::string& path, const std::string& directory) const override;
    xls::Result<std::unique_ptr<FileContents>> loadFile(const std::string& path) override;

private:
    void closeListing();

    DIR* listing_ = nullptr;
    Attributes requested_ = 0;
};

}  // namespace sorvanek::search
