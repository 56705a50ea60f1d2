#include "search/loaded_file.h"

#include <utility>

#include "sorvanek/xls/workbook_file.h"

namespace sorvanek::search {

namespace {

class LoadedFile final : public FileContents {
public:
    explicit LoadedFile(xls::FileBytes bytes) : bytes_(std::move(bytes)) {}
    std::span<const std::uint8_t> bytes() const override { return bytes_.bytes(); }

private:
    xls::FileBytes bytes_;
};

}  // namespace

xls::Result<std::unique_ptr<FileContents>> loadFileContents(const std::string& path) {
    xls::Result<xls::FileBytes> loaded = xls::loadWorkbookFile(path);
    if (!loaded) return loaded.error();
    return std::unique_ptr<FileContents>(std::make_unique<LoadedFile>(std::move(loaded).value()));
}

}  // namespace sorvanek::search
