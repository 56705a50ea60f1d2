#include <optional>
#include <string>

#include "search/file_system.h"

namespace sorvanek::search {

namespace {

// By the path both times: the size as fileSize() tells it when asked for
// the load, the bytes as loadFile() reads them.
class PathLoad final : public FileSystem::PendingLoad {
public:
    PathLoad(FileSystem& files, std::string path) : files_(files), path_(std::move(path)), size_(files_.fileSize(path_)) {}
    std::optional<std::uint64_t> size() const override { return size_; }
    xls::Result<std::unique_ptr<FileContents>> load() override { return files_.loadFile(path_); }

private:
    FileSystem& files_;
    const std::string path_;
    const std::optional<std::uint64_t> size_;
};

}  // namespace

std::unique_ptr<FileSystem::PendingLoad> FileSystem::prepareLoad(const std::string& path) {
    return std::make_unique<PathLoad>(*this, path);
}

}  // namespace sorvanek::search
