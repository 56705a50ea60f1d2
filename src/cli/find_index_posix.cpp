/*
 * Carries out the three index commands: each opens the store, does its work and turns the outcome
 * into an exit status. Updating and querying first make the DIRs absolute, and record in
 * ShownPaths how the user spelled them, for messages and output. Both set the interrupt handler
 * after the store is open, just before the long work. Listing the faults reads the store alone,
 * without a FileSystem or an interrupt handler.
 */
#include "find_index.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "find_console_window.h"
#include "find_directory_operands.h"
#include "find_exit_status.h"
#include "find_interrupt.h"
#include "find_messages.h"
#include "find_records.h"
#include "find_shown_paths.h"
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
    // An "@" behind the first slash belongs to what follows the host, so there is no user part to
    // mask.
    if (at == std::string::npos || (slash != std::string::npos && slash < at)) return location;
    const std::size_t colon = location.find(':', scheme);
    if (colon == std::string::npos || colon > at) return location;
    return location.substr(0, colon) + ":***" + location.substr(at);
}

// Where a DIR given relative to the working directory lies. The index keeps
// and looks up directories by where they lie, so that an answer never comes
// from files of the same relative names elsewhere; only "." steps are taken
// out, as ".." after a link is the kernel's to resolve.
std::string absoluteDirectory(const std::string& directory) {
    if (directory.starts_with('/')) return directory;
    std::error_code error;
    std::string lies = std::filesystem::current_path(error).string();
    // Without a known working directory the DIR goes on as it was typed.
    if (error || lies.empty()) return directory;
    std::string_view rest = directory;
    // "./a", ".//a" and "." lie where "a" and the working directory do.
    while (rest.starts_with("./")) {
        // Takes off the dot, then the slashes behind it. With "/home" as the working directory,
        // "././a" gives "/home/a", while "../a" stays "/home/../a" for the kernel to resolve.
        rest.remove_prefix(1);
        while (rest.starts_with('/')) rest.remove_prefix(1);
    }
    if (rest == ".") rest = {};
    if (rest.empty()) return lies;
    // The working directory may be "/" itself, which already ends in the separator.
    if (!lies.ends_with('/')) lies.push_back('/');
    return lies + std::string(rest);
}

int indexFailure(const std::string& location, const index::IndexError& error) {
    say(shownLocation(location) + ": " + error.message());
    return kTrouble;
}

// Tells an update's troubles on stderr and hands it the Ctrl-C flag. --no-messages silences the
// faults but not a refused directory.
class ConsoleListener final : public index::UpdateListener {
public:
    ConsoleListener(bool quiet, ShownPaths shown) : quiet_(quiet), shown_(std::move(shown)) {}

    void fault(const search::SearchFault& fault) override {
        if (!quiet_) sayProblem(shown_.of(fault.path), fault.reason);
    }
    void refused(const std::string& directory, const std::string& reason) override {
        sayProblem(shown_.of(directory), reason);
    }
    // Relaxed order is enough, as the flag publishes no other data.
    bool stopRequested() override { return interruptSignalled.load(std::memory_order_relaxed) != 0; }

private:
    bool quiet_;
    ShownPaths shown_;
};

int runUpdate(const FindOptions& options) {
    bool unreadable = false;
    std::vector<std::string> directories = directoryOperands(options.operands, options.noMessages, unreadable);
    // With no DIR left the store is not even opened.
    if (directories.empty()) return kTrouble;
    ShownPaths shown;
    for (std::string& directory : directories) {
        std::string lies = absoluteDirectory(directory);
        // An entry is needed only where the absolute path differs from what was typed.
        if (lies != directory) shown.add(lies, directory);
        directory = std::move(lies);
    }

    std::unique_ptr<index::IndexStore> store;
    if (index::IndexStatus failure = index::openIndexStore(options.index, true, store)) {
        return indexFailure(options.index, *failure);
    }
    const std::unique_ptr<search::FileSystem> files = search::makePlatformFileSystem();
    // Zero jobs cannot come from --jobs, as parseJobs takes 1 to 1024, so it stands for the
    // default.
    index::UpdateRequest request{directories, options.clientPrefix,
                                 options.jobs == 0 ? search::defaultJobs() : options.jobs};
    ConsoleListener listener(options.noMessages, std::move(shown));
    index::UpdateReport report;
    catchInterrupt();
    if (index::IndexStatus failure = index::updateIndex(*store, *files, request, listener, report)) {
        return indexFailure(options.index, *failure);
    }
    // Being stopped outranks unreadable DIRs: an update cut short returns 130 even when one of
    // them failed.
    if (report.stopped) return kInterrupted;
    return unreadable || report.unreadable ? kTrouble : kFound;
}

// A query's store, kept where a leak check still finds it.
index::IndexStore* leftOpen = nullptr;

// Answers a search from the index. The DIRs are looked up there rather than checked on disk with
// directoryOperands, and one that is not covered is reported and left out, while the others are
// still answered.
int runFrom(const FindOptions& options) {
    std::unique_ptr<index::IndexStore> store;
    if (index::IndexStatus failure = index::openIndexStore(options.from, false, store)) {
        return indexFailure(options.from, *failure);
    }
    std::vector<std::string> lying;
    ShownPaths shown;
    for (const std::string& directory : options.operands) {
        lying.push_back(absoluteDirectory(directory));
        if (lying.back() != directory) shown.add(lying.back(), directory);
    }
    std::vector<std::string> uncovered;
    if (index::IndexStatus failure = index::uncoveredDirectories(*store, lying, uncovered)) {
        return indexFailure(options.from, *failure);
    }
    std::vector<std::string> scope;
    for (std::size_t i = 0; i < lying.size(); ++i) {
        // `lying` runs parallel to the operands, so index i gives back the user's spelling for the
        // message.
        if (std::find(uncovered.begin(), uncovered.end(), lying[i]) != uncovered.end()) {
            sayProblem(options.operands[i], "not in the index " + shownLocation(options.from));
        } else {
            scope.push_back(lying[i]);
        }
    }
    // When every DIR was uncovered the query must not go on: its empty scope would look the same
    // as that of a search given no DIR at all.
    if (!uncovered.empty() && scope.empty()) return kTrouble;

    ConsoleWindow window(options, std::move(scope));
    window.showPaths(std::move(shown));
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
    // Gathered whole and written at the end, so that a failure halfway through the index prints no
    // partial list.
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
        // A failed call ends the loop before the next root; the lines gathered until then are
        // dropped by the check below.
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
    // Output still in the buffer can fail as late as the flush, on a full disk for example, so the
    // flush is checked as well.
    if (!writeOut(stdout, out) || std::fflush(stdout) != 0) {
        say("cannot write the faults");
        return kTrouble;
    }
    // Listing faults is a success, whether there were some or none.
    return kFound;
}

}  // namespace

// checkForm lets through one form at a time, so the order of these tests does not matter. The last
// one is taken without a test: callers ask asksForIndex first.
int runIndexCommand(const FindOptions& options) {
    if (!options.index.empty()) return runUpdate(options);
    if (!options.from.empty()) return runFrom(options);
    return runFaults(options);
}

}  // namespace sorvanek::app
