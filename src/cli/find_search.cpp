#include "find_search.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "find_console_window.h"
#include "find_directory_operands.h"
#include "find_exit_status.h"
#include "find_interrupt.h"
#include "find_interrupt_deadline.h"
#include "find_messages.h"
#include "search/file_system.h"
#include "search/search_engine.h"

namespace sorvanek::app {

int runSearchCommand(const FindOptions& options) {
    // A DIR that names no directory is said at once, as grep does, and the
    // others are searched; it fails the run. Only when there is no DIR at
    // all does the search refuse for want of a scope.
    bool unreadable = false;
    std::vector<std::string> scope = directoryOperands(options.operands, options.noMessages, unreadable);
    if (unreadable && scope.empty()) return kTrouble;

    ConsoleWindow window(options, std::move(scope));
    const std::unique_ptr<search::FileSystem> files = search::makePlatformFileSystem();
    catchInterrupt();
    {
        // Outlives the engine, whose end waits for the workbooks its workers
        // hold.
        const InterruptDeadline deadline([&window] { window.leaveAtOnce(); });
        search::SearchEngine engine(window, *files, options.jobs == 0 ? search::defaultJobs() : options.jobs);
        engine.find();
    }

    return exitStatusOf(window, unreadable);
}

}  // namespace sorvanek::app
