// How fast Office Open XML workbooks are read, on one core.
//
//   xlsx_read_bench [--repeat N] FILE...
//
// Each FILE is read into memory once; then each repetition reads all of
// them whole, every cell's text formatted as the probe sees it. Prints the
// median of the repetitions in MB/s of uncompressed worksheet XML (the
// parts under xl/worksheets/, 10^6 bytes), the figure the reader's goal is
// set in, and in MB/s of file bytes. Inflating, the shared strings and the
// styles are part of the time.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "sorvanek/xls/cell.h"
#include "sorvanek/xls/workbook_file.h"
#include "sorvanek/xls/workbook_reader.h"
#include "xls/zip/zip_archive.h"

namespace {

using namespace sorvanek::xls;

class FullRead final : public CellSink {
public:
    Flow cell(const Cell& cell) override {
        text_.clear();
        appendCellText(cell, text_);
        ++cells;
        return Flow::Continue;
    }
    std::uint64_t cells = 0;

private:
    std::string text_;
};

std::uint64_t worksheetXmlBytes(std::span<const std::uint8_t> file) {
    auto archive = zip::ZipArchive::open(file);
    if (!archive) return 0;
    std::uint64_t total = 0;
    for (const zip::ZipEntry& entry : archive.value().entries())
        if (entry.name.starts_with("xl/worksheets/") && entry.name.ends_with(".xml")) total += entry.size;
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    int repeat = 5;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--repeat" && i + 1 < argc) {
            repeat = std::atoi(argv[++i]);
        } else {
            paths.emplace_back(arg);
        }
    }
    if (repeat <= 0 || paths.empty()) {
        std::fputs("usage: xlsx_read_bench [--repeat N] FILE...\n", stderr);
        return 2;
    }
    std::vector<FileBytes> files;
    std::uint64_t fileBytes = 0;
    std::uint64_t xmlBytes = 0;
    for (const std::string& path : paths) {
        Result<FileBytes> file = loadWorkbookFile(path);
        if (!file) {
            std::fprintf(stderr, "xlsx_read_bench: %s: %s\n", path.c_str(), file.error().message().c_str());
            return 1;
        }
        fileBytes += file.value().bytes().size();
        xmlBytes += worksheetXmlBytes(file.value().bytes());
        files.push_back(std::move(file).value());
    }

    std::vector<double> seconds;
    std::uint64_t cells = 0;
    for (int r = 0; r < repeat; ++r) {
        cells = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const FileBytes& file : files) {
            FullRead sink;
            if (const auto error = readWorkbook(file.bytes(), sink)) {
                std::fprintf(stderr, "xlsx_read_bench: %s\n", error->message().c_str());
                return 1;
            }
            cells += sink.cells;
        }
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = std::max(seconds[seconds.size() / 2], 1e-9);
    std::printf("%zu files, %.1f MB on disk, %.1f MB of worksheet XML, %llu cells\n", files.size(),
                static_cast<double>(fileBytes) / 1e6, static_cast<double>(xmlBytes) / 1e6,
                static_cast<unsigned long long>(cells));
    std::printf("full read: %.3f s (median of %d)  %.1f MB/s of worksheet XML  %.1f MB/s of file  %.0f cells/s\n",
                median, repeat, static_cast<double>(xmlBytes) / 1e6 / median,
                static_cast<double>(fileBytes) / 1e6 / median, static_cast<double>(cells) / median);
    return 0;
}
