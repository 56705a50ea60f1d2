// How fast the workbook reader goes, on one core.
//
//   read_bench [--repeat N] [--keyword TEXT] PATH...
//
// Every *.xls below each PATH (or each PATH that is a file) is read into
// memory once; then each repetition reads all of them in two ways: (a) the
// text of every cell, as the probe would format it, and (b) a search that
// stops at the first cell whose text contains the keyword (bytes compared
// exactly; the engine's case folding is not measured here). File reading is
// outside the timing. Prints medians of the repetitions: MB/s of workbook bytes and
// cells/s.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "sorvanek/xls/cell.h"
#include "sorvanek/xls/workbook_file.h"
#include "sorvanek/xls/workbook_reader.h"

namespace {

using namespace sorvanek::xls;

struct Options {
    int repeat = 5;
    std::string keyword = "#N/A";
    std::vector<std::string> paths;
};

// Folds ASCII letters by hand, so the locale has no say: "a.Xls" passes, while "a.xlsx" gives
// ".XLSX" and does not.
bool hasXlsExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); });
    return extension == ".XLS";
}

// The extension is checked only for files met while walking a directory; a path named outright is
// taken whatever it is called. Duplicates are kept, so a file reached through two roots is read
// and counted twice.
std::vector<std::string> workbookPaths(const std::vector<std::string>& roots) {
    std::vector<std::string> found;
    for (const std::string& root : roots) {
        std::error_code error;
        // Also false for a path that does not exist; that path joins the list, and its failure is
        // reported when main loads it.
        if (!std::filesystem::is_directory(root, error)) {
            found.push_back(root);
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root, error)) {
            if (entry.is_regular_file(error) && hasXlsExtension(entry.path())) found.push_back(entry.path().string());
        }
        if (error) std::fprintf(stderr, "read_bench: %s: %s\n", root.c_str(), error.message().c_str());
    }
    // Directory iteration has no specified order; sorting gives every run the same sequence of
    // files.
    std::sort(found.begin(), found.end());
    return found;
}

// (a): every cell's text.
class FullRead final : public CellSink {
public:
    Flow cell(const Cell& cell) override {
        // appendCellText adds to what is there, so the text of the last cell has to go first.
        // Keeping the string as a member lets its storage be used again, which spares an
        // allocation for each cell.
        text_.clear();
        appendCellText(cell, text_);
        ++cells;
        textBytes += text_.size();
        return Flow::Continue;
    }

    std::uint64_t cells = 0;
    std::uint64_t textBytes = 0;

private:
    std::string text_;
};

// (b): up to the first cell that contains the keyword.
class FirstMatch final : public CellSink {
public:
    explicit FirstMatch(std::string_view keyword) : keyword_(keyword) {}

    Flow cell(const Cell& cell) override {
        text_.clear();
        appendCellText(cell, text_);
        // Counted before the comparison, so the matching cell is included.
        ++cells;
        if (text_.find(keyword_) == std::string::npos) return Flow::Continue;
        found = true;
        return Flow::Stop;
    }

    std::uint64_t cells = 0;
    bool found = false;

private:
    // A view only: the string behind it must outlive the sink. Here it is the keyword in main's
    // options.
    std::string_view keyword_;
    std::string text_;
};

// The figures of one run over all the files, not of a single file.
struct Pass {
    double seconds = 0;
    std::uint64_t cells = 0;
    std::uint64_t matches = 0;
    std::uint64_t textBytes = 0;
};

// Each file gets a fresh sink, since a FirstMatch that has found something must not carry that
// over to the next file. Making the sinks is inside the timed span.
template <typename Sink, typename MakeSink>
Pass timePass(const std::vector<FileBytes>& files, MakeSink makeSink) {
    Pass pass;
    const auto start = std::chrono::steady_clock::now();
    for (const FileBytes& file : files) {
        Sink sink = makeSink();
        static_cast<void>(readWorkbook(file.bytes(), sink));  // unreadable files are timed too
        pass.cells += sink.cells;
        // The sinks differ in what they count: the requires tests compile each line only for a
        // sink that has the member, and the other figure stays 0. A sink adds at most 1 here, so
        // matches counts files, not cells.
        if constexpr (requires { sink.found; }) pass.matches += sink.found ? 1 : 0;
        if constexpr (requires { sink.textBytes; }) pass.textBytes += sink.textBytes;
    }
    pass.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return pass;
}

// Takes a copy because it sorts. The whole Pass is returned, so the counts belong to the time
// shown. With 5 passes it is the third fastest, with 4 also the third, index 2. There must be at
// least one pass, which parseOptions ensures by refusing a repeat count below 1.
Pass median(std::vector<Pass> passes) {
    std::sort(passes.begin(), passes.end(), [](const Pass& a, const Pass& b) { return a.seconds < b.seconds; });
    return passes[passes.size() / 2];
}

void printPass(const char* name, const Pass& pass, std::uint64_t bytes) {
    // The floor keeps the rates finite if the clock saw no time pass. 50,000,000 bytes in 0.25 s
    // print as 200.0 MB/s.
    const double seconds = std::max(pass.seconds, 1e-9);
    std::printf("%-22s %9.3f s  %9.1f MB/s  %12.0f cells/s  %12llu cells", name, pass.seconds,
                static_cast<double>(bytes) / 1e6 / seconds, static_cast<double>(pass.cells) / seconds,
                static_cast<unsigned long long>(pass.cells));
    if (pass.textBytes > 0) std::printf("  %llu text bytes", static_cast<unsigned long long>(pass.textBytes));
    std::printf("\n");
}

// A --repeat or --keyword without a value falls through to the "--" branch and is refused. When an
// option is repeated, the last one counts.
bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--repeat" && i + 1 < argc) {
            options.repeat = std::atoi(argv[++i]);
        } else if (arg == "--keyword" && i + 1 < argc) {
            options.keyword = argv[++i];
        } else if (arg.starts_with("--")) {
            return false;
        } else {
            options.paths.emplace_back(arg);
        }
    }
    // atoi gives 0 for text that is no number, so that is refused here too. An empty keyword would
    // be found in every cell, ending each search at the first.
    return options.repeat > 0 && !options.paths.empty() && !options.keyword.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs("usage: read_bench [--repeat N] [--keyword TEXT] PATH...\n", stderr);
        return 2;
    }

    std::vector<FileBytes> files;
    std::uint64_t bytes = 0;
    std::size_t unreadable = 0;
    for (const std::string& path : workbookPaths(options.paths)) {
        Result<FileBytes> file = loadWorkbookFile(path);
        if (!file) {
            std::fprintf(stderr, "read_bench: %s: %s\n", path.c_str(), file.error().message().c_str());
            continue;
        }
        struct Check final : CellSink {
            Flow cell(const Cell&) override { return Flow::Continue; }
        } check;
        // readWorkbook's result tests true when reading failed. Such a file is counted but stays
        // in the list, so the timed passes read it as well. This first read is outside the timing.
        if (readWorkbook(file.value().bytes(), check)) ++unreadable;
        // The size has to be taken before the next line moves the file away.
        bytes += file.value().bytes().size();
        files.push_back(std::move(file).value());
    }
    if (files.empty()) {
        std::fputs("read_bench: no workbook found\n", stderr);
        return 1;
    }
    std::printf("%zu files (%zu cannot be examined), %.1f MB, %d repetitions, median shown\n", files.size(), unreadable,
                static_cast<double>(bytes) / 1e6, options.repeat);

    std::vector<Pass> full;
    std::vector<Pass> search;
    // The two kinds of pass alternate, so a change in the machine's load during the run tends to
    // touch both rather than one.
    for (int i = 0; i < options.repeat; ++i) {
        full.push_back(timePass<FullRead>(files, [] { return FullRead(); }));
        search.push_back(timePass<FirstMatch>(files, [&] { return FirstMatch(options.keyword); }));
    }
    printPass("full read", median(full), bytes);
    const Pass found = median(search);
    // The rate is worked out from the full size of the workbooks, although a match ends the
    // reading of its file early; it can therefore be far above that of the full read.
    printPass("search to first match", found, bytes);
    std::printf("keyword \"%s\" found in %llu of %zu files\n", options.keyword.c_str(),
                static_cast<unsigned long long>(found.matches), files.size());
    return 0;
}
