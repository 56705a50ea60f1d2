#include "find_index.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "find_console_window.h"
#include "find_directory_operands.h"
#include "find_exit_status.h"
#include "find_interrupt.h"
#include "find_messages.h"
#include "find_records.h"
#include "find_terminal.h"
#include "index/index_query.h"
#include "index/index_store.h"
#include "index/index_update.h"
#include "search/file_system.h"
#include "search/search_engine.h"

namespace sorvanek::app {

namespace {

// A connection URI may hold a password: the messages name the index
// without one.
std::string shownLocation(const std::string& location) {
    if (!index::namesPostgresql(location)) return location;
    const std::size_t scheme = location.find("://") + 3;
    const std::size_t at = location.find('@', scheme);
    const std::size_t slash = location.find('/', scheme);
    if (at == std::string::npos || (slash != std::string::npos && slash < at)) return location;
    const std::size_t colon = location.find(':', scheme);
    if (colon == std::string::npos || colon > at) return location;
    return location.substr(0, colon) + ":***" + location.substr(at);
}

int indexFailure(const std::string& location, const index::IndexError& error) {
    say(shownLocation(location) + ": " + error.message());
    return kTrouble;
}

class ConsoleListener final : public index::UpdateListener {
public:
    explicit ConsoleListener(bool quiet) : quiet_(quiet) {}

    void fault(const search::SearchFault& fault) override {
        if (!quiet_) sayProblem(fault.path, fault.reason);
    }
    void refused(const std::string& directory, const std::string& reason) override { sayProblem(directory, reason); }
    bool stopRequested() override { return interruptSignalled.load(std::memory_order_relaxed) != 0; }

private:
    bool quiet_;
};

int runUpdate(const FindOptions& options) {
    bool unreadable = false;
    const std::vector<std::string> directories = directoryOperands(options.operands, options.noMessages, unreadable);
    if (directories.empty()) return kTrouble;

    std::unique_ptr<index::IndexStore> store;
    if (index::IndexStatus failure = index::openIndexStore(options.index, true, store)) {
        return indexFailure(options.index, *failure);
    }
    const std::unique_ptr<search::FileSystem> files = search::makePlatformFileSystem();
    index::UpdateRequest request{directories, options.clientPrefix,
                                 options.jobs == 0 ? search::defaultJobs() : options.jobs};
    ConsoleListener listener(options.noMessages);
    index::UpdateReport report;
    catchInterrupt();
    if (index::IndexStatus failure = index::updateIndex(*store, *files, request, listener, report)) {
        return indexFailure(options.index, *failure);
    }
    if (report.stopped) return kInterrupted;
    return unreadable || report.unreadable ? kTrouble : kFound;
}

// A query's store, kept where a leak check still finds it.
index::IndexStore* leftOpen = nullptr;

int runFrom(const FindOptions& options) {
    std::unique_ptr<index::IndexStore> store;
    if (index::IndexStatus failure = index::openIndexStore(options.from, false, store)) {
        return indexFailure(options.from, *failure);
    }
    std::vector<std::string> uncovered;
    if (index::IndexStatus failure = index::uncoveredDirectories(*store, options.operands, uncovered)) {
        return indexFailure(options.from, *failure);
    }
    std::vector<std::string> scope;
    for (const std::string& directory : options.operands) {
        if (std::find(uncovered.begin(), uncovered.end(), directory) != uncovered.end()) {
            sayProblem(directory, "not in the index " + shownLocation(options.from));
        } else {
            scope.push_back(directory);
        }
    }
    if (!uncovered.empty() && scope.empty()) return kTrouble;

    ConsoleWindow window(options, std::move(scope));
    const std::unique_ptr<search::FileSystem> files = search::makePlatformFileSystem();
    catchInterrupt();
    if (index::IndexStatus failure = index::answerFromIndex(*store, *files, window)) {
        return indexFailure(options.from, *failure);
    }
    // The answer is out, and the index was only read: the connections are
    // left to the end of the process, which lets go of the mapped file at
    // once, where closing them takes it back a page at a time (some 4 ms of
    // a 20 ms query).
    leftOpen = store.release();
    return exitStatusOf(window, !uncovered.empty());
}

int runFaults(const FindOptions& options) {
    std::unique_ptr<index::IndexStore> store;
    if (index::IndexStatus failure = index::openIndexStore(options.indexFaults, false, store)) {
        return indexFailure(options.indexFaults, *failure);
    }
    std::string out;
    const bool terminal = stdoutIsTerminal();
    const auto line = [&](const std::string& path, const std::string& reason) {
        appendField(path, terminal, out);
        out.push_back('\t');
        appendField(reason, terminal, out);
        out.push_back('\n');
    };
    std::vector<index::IndexRoot> roots;
    index::IndexStatus status = store->beginRead();
    if (!status) status = store->roots(roots);
    for (const index::IndexRoot& root : roots) {
        if (status) break;
        std::vector<index::DirectoryFault> directories;
        std::vector<index::IndexedWorkbook> workbooks;
        status = store->directoryFaults(root.id, directories);
        if (!status) status = store->workbooksOf(root.id, workbooks);
        for (const index::DirectoryFault& fault : directories) line(fault.path, fault.reason);
        for (const index::IndexedWorkbook& workbook : workbooks) {
            if (workbook.outcome != index::Outcome::Whole) line(workbook.path, workbook.reason);
        }
    }
    if (status) return indexFailure(options.indexFaults, *status);
    if (!writeOut(stdout, out) || std::fflush(stdout) != 0) {
        say("cannot write the faults");
        return kTrouble;
    }
    return kFound;
}

}  // namespace

int runIndexCommand(const FindOptions& options) {
    if (!options.index.empty()) return runUpdate(options);
    if (!options.from.empty()) return runFrom(options);
    return runFaults(options);
}

}  // namespace sorvanek::app
