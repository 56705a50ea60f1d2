#include "find_search.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "find_console_window.h"
#include "find_usage.h"
#include "search/file_system.h"
#include "search/search_engine.h"

namespace sorvanek::app {

namespace {

// Exit statuses: something found, nothing found, refused or failed, stopped by Ctrl-C.
constexpr int kFound = 0;
constexpr int kNothingFound = 1;
constexpr int kTrouble = 2;
constexpr int kInterrupted = 130;

struct SearchOptions {
    bool recursive = false;
    unsigned jobs = search::defaultJobs();
    std::string nameFilter;
    std::string keyword;
    std::vector<std::string> directories;
};

int usageError(std::string_view problem) {
    std::fprintf(stderr, "sorvanek-find: %.*s\n", static_cast<int>(problem.size()), problem.data());
    std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
    return kTrouble;
}

// The help or the version on stdout; failing when nobody could read it.
int printed(std::string_view text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    return written ? kFound : kTrouble;
}

// A count of jobs: digits only, from 1 to a bound far past any machine's.
bool parseJobs(std::string_view text, unsigned& jobs) {
    constexpr unsigned kMostJobs = 1024;
    if (text.empty() || text.size() > 4) return false;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > kMostJobs) return false;
    jobs = value;
    return true;
}

// POSIX style: options come before the keyword, short ones may be bundled
// (-rn FILTER, -nFILTER), and "--" ends them. Returns the exit status when
// the command ends here (help, or a usage error).
std::optional<int> parseArguments(int argc, char** argv, SearchOptions& options) {
    int at = 0;
    for (; at < argc; ++at) {
        const std::string_view argument = argv[at];
        if (argument == "--") {
            ++at;
            break;
        }
        if (argument == "--recursive") {
            options.recursive = true;
        } else if (argument == "--name") {
            if (at + 1 >= argc) return usageError("--name needs a FILTER");
            options.nameFilter = argv[++at];
        } else if (argument.starts_with("--name=")) {
            options.nameFilter = argument.substr(std::string_view("--name=").size());
        } else if (argument == "--jobs") {
            if (at + 1 >= argc) return usageError("--jobs needs a count N");
            if (!parseJobs(argv[++at], options.jobs)) return usageError("--jobs takes a count from 1 to 1024");
        } else if (argument.starts_with("--jobs=")) {
            if (!parseJobs(argument.substr(std::string_view("--jobs=").size()), options.jobs))
                return usageError("--jobs takes a count from 1 to 1024");
        } else if (argument == "--help") {
            return printed(kHelp);
        } else if (argument == "--version") {
            return printed(versionText());
        } else if (argument.starts_with("--")) {
            return usageError("unknown option " + std::string(argument));
        } else if (argument.size() > 1 && argument.front() == '-') {
            for (std::size_t i = 1; i < argument.size(); ++i) {
                const char flag = argument[i];
                if (flag == 'r') {
                    options.recursive = true;
                } else if (flag == 'h') {
                    return printed(kHelp);
                } else if (flag == 'j') {
                    std::string_view count;
                    if (i + 1 < argument.size()) {
                        count = argument.substr(i + 1);
                    } else if (at + 1 < argc) {
                        count = argv[++at];
                    } else {
                        return usageError("-j needs a count N");
                    }
                    if (!parseJobs(count, options.jobs)) return usageError("-j takes a count from 1 to 1024");
                    break;
                } else if (flag == 'n') {
                    if (i + 1 < argument.size()) {
                        options.nameFilter = argument.substr(i + 1);
                    } else if (at + 1 < argc) {
                        options.nameFilter = argv[++at];
                    } else {
                        return usageError("-n needs a FILTER");
                    }
                    break;
                } else {
                    return usageError("unknown option -" + std::string(1, flag));
                }
            }
        } else {
            break;
        }
    }
    if (at >= argc) return usageError("no KEYWORD given");
    options.keyword = argv[at++];
    for (; at < argc; ++at) {
        // An empty text would become the root directory once the separator
        // is appended: a slip of the shell, not a request to search it all.
        if (argv[at][0] == '\0') return usageError("an empty DIR names no directory");
        options.directories.emplace_back(argv[at]);
    }
    return std::nullopt;
}

void onInterrupt(int) { interruptSignalled.store(1, std::memory_order_relaxed); }

// The first Ctrl-C asks the run to stop at its next stop check; the handler
// then gives way, so a second one ends the program at once (a walk through
// many directories without a workbook gives the first no turn).
void catchInterrupt() {
#if defined(_WIN32)
    // The C runtime puts the default action back after one delivery.
    std::signal(SIGINT, onInterrupt);
#else
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESTART | SA_RESETHAND);
    sigaction(SIGINT, &action, nullptr);
#endif
}

}  // namespace

int runSearchCommand(int argc, char** argv) {
    SearchOptions options;
    if (const std::optional<int> ended = parseArguments(argc, argv, options)) return *ended;

    ConsoleWindow window(options.keyword, options.nameFilter, options.recursive, options.directories);
    const std::unique_ptr<search::FileSystem> files = search::makePlatformFileSystem();
    search::SearchEngine engine(window, *files, options.jobs);
    catchInterrupt();
    engine.find();

    if (window.refused()) return kTrouble;
    if (window.outputFailed()) return kTrouble;
    if (interruptSignalled.load() != 0) return kInterrupted;
    return window.matches() > 0 ? kFound : kNothingFound;
}

}  // namespace sorvanek::app
