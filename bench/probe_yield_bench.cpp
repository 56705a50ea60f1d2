// What the yields cost the workbook probe: the probe of each workbook with
// the console window's yield, against the same probe with a yield that does
// nothing, and against the reader alone. The workbooks are read into memory
// first, so no disk time is counted; the keyword is found nowhere, so every
// cell of every used range is passed over.
//
//   probe_yield_bench [--keyword TEXT] FILE...
// With no FILE, the fixtures under tests/fixtures (run it from the project
// root). Prints the median of several runs of each, in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../src/cli/find_console_window.h"
#include "search/cell_matcher.h"
#include "search/workbook_probe.h"
#include "sorvanek/xls/workbook_reader.h"

namespace {

using sorvanek::search::CellMatcher;
using sorvanek::search::KeywordSource;
using sorvanek::search::RunControl;
namespace xls = sorvanek::xls;

// A window that only answers the probe's questions: the keyword, and yield
// (the console's takes the stop request).
class BenchWindow : public KeywordSource, public RunControl {
public:
    explicit BenchWindow(std::string keyword) : keyword_(std::move(keyword)) {}
    std::uint64_t yields = 0;

    const std::string& keyword() const override { return keyword_; }
    void setStopRequest(bool requested) override { stop_ = requested; }
    bool stopRequested() override { return stop_; }
    void setCanClose(bool) override {}
    bool closing() const override { return false; }

private:
    std::string keyword_;
    bool stop_ = false;
};

class NullYieldWindow final : public BenchWindow {
public:
    using BenchWindow::BenchWindow;
    void yield() override {}
};

class ConsoleYieldWindow final : public BenchWindow {
public:
    using BenchWindow::BenchWindow;
    void yield() override {
        if (sorvanek::app::interruptPressed()) setStopRequest(true);
    }
};

class CountingYieldWindow final : public BenchWindow {
public:
    using BenchWindow::BenchWindow;
    void yield() override { ++yields; }
    void yieldBatch(std::uint64_t count) override { yields += count; }
};

// The reader alone: every cell handed over and dropped.
class DroppingSink final : public xls::CellSink {
public:
    std::uint64_t cells = 0;
    xls::Flow cell(const xls::Cell&) override {
        ++cells;
        return xls::Flow::Continue;
    }
};

struct Workbook {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// The median time of `run` over the workbooks, in milliseconds: at least
// five rounds, and rounds until half a second has passed.
template <typename Run>
double medianMilliseconds(const std::vector<Workbook>& workbooks, Run run) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> rounds;
    const Clock::time_point start = Clock::now();
    while (rounds.size() < 5 || (Clock::now() - start < std::chrono::milliseconds(500) && rounds.size() < 1000)) {
        const Clock::time_point begin = Clock::now();
        for (const Workbook& workbook : workbooks) run(workbook);
        rounds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

struct Figures {
    std::uint64_t cells = 0;
    std::uint64_t yields = 0;
    double reader = 0;
    double nullYield = 0;
    double consoleYield = 0;
};

Figures measure(const std::vector<Workbook>& workbooks, const std::string& keyword) {
    Figures figures;
    CellMatcher matcher;
    for (const Workbook& workbook : workbooks) {
        DroppingSink sink;
        static_cast<void>(xls::readWorkbook(workbook.bytes, sink));
        figures.cells += sink.cells;
        CountingYieldWindow counting(keyword);
        sorvanek::search::probeWorkbook(workbook.bytes, counting, counting, matcher);
        figures.yields += counting.yields;
    }
    figures.reader = medianMilliseconds(workbooks, [](const Workbook& workbook) {
        DroppingSink sink;
        static_cast<void>(xls::readWorkbook(workbook.bytes, sink));
    });
    NullYieldWindow nullWindow(keyword);
    figures.nullYield = medianMilliseconds(workbooks, [&](const Workbook& workbook) {
        sorvanek::search::probeWorkbook(workbook.bytes, nullWindow, nullWindow, matcher);
    });
    ConsoleYieldWindow consoleWindow(keyword);
    figures.consoleYield = medianMilliseconds(workbooks, [&](const Workbook& workbook) {
        sorvanek::search::probeWorkbook(workbook.bytes, consoleWindow, consoleWindow, matcher);
    });
    return figures;
}

void printRow(const std::string& name, const Figures& f) {
    const double perYield = f.yields > 0 ? (f.consoleYield - f.nullYield) * 1e6 / static_cast<double>(f.yields) : 0;
    std::printf("%-28.28s %10llu %12llu %10.3f %10.3f %10.3f %9.2f\n", name.c_str(),
                static_cast<unsigned long long>(f.cells), static_cast<unsigned long long>(f.yields), f.reader,
                f.nullYield, f.consoleYield, perYield);
}

}  // namespace

int main(int argc, char** argv) {
    std::string keyword = "no such text anywhere";
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--keyword" && i + 1 < argc) {
            keyword = argv[++i];
        } else {
            paths.push_back(argument);
        }
    }
    if (paths.empty()) {
        for (const char* name : {"xlwt-basic.xls", "xlwt-long-string.xls", "xlwt-wide.xls", "lo-biff8.xls",
                                 "gnumeric-biff8.xls", "gnumeric-biff7-cp936.xls"})
            paths.push_back(std::string("tests/fixtures/") + name);
    }

    std::vector<Workbook> workbooks;
    for (const std::string& path : paths) {
        Workbook workbook{path.substr(path.find_last_of('/') + 1), {}};
        if (!readFile(path, workbook.bytes)) {
            std::fprintf(stderr, "probe_yield_bench: cannot read %s\n", path.c_str());
            return 2;
        }
        workbooks.push_back(std::move(workbook));
    }

    std::printf("keyword \"%s\"; medians in ms; last column: console yield minus null yield, ns per yield\n",
                keyword.c_str());
    std::printf("%-28s %10s %12s %10s %10s %10s %9s\n", "workbook", "cells", "yields", "reader", "null", "console",
                "ns/yield");
    const bool each = workbooks.size() <= 12;
    if (each) {
        for (const Workbook& workbook : workbooks) printRow(workbook.name, measure({workbook}, keyword));
    }
    printRow(each ? "all of them" : std::to_string(workbooks.size()) + " workbooks", measure(workbooks, keyword));
    return 0;
}
