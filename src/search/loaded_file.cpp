/*
 * Reads a workbook file whole through the xls loader and wraps its bytes as FileContents, handing
 * a failed read on as its error.
 */
#include "search/loaded_file.h"

#include <utility>

namespace sorvanek::search {

namespace {

class LoadedFile final : public FileContents {
public:
    explicit LoadedFile(xls::FileBytes bytes) : bytes_(std::move(bytes)) {}
    std::span<const std::uint8_t> bytes() const override { return bytes_.bytes(); }

private:
    // Owned here, so a span from bytes() must not be used once this object is gone.
    xls::FileBytes bytes_;
};

xls::Result<std::unique_ptr<FileContents>> held(xls::Result<xls::FileBytes> loaded) {
    if (!loaded) return loaded.error();
    return std::unique_ptr<FileContents>(std::make_unique<LoadedFile>(std::move(loaded).value()));
}

}  // namespace

xls::Result<std::unique_ptr<FileContents>> loadFileContents(const std::string& path) {
    return held(xls::loadWorkbookFile(path));
}

#if !defined(_WIN32)
xls::Result<std::unique_ptr<FileContents>> readFileContents(const xls::OpenWorkbookFile& file) {
    return held(file.read());
}
#endif

}  // namespace sorvanek::search
