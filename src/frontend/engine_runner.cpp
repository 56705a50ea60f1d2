#include "frontend/engine_runner.h"

#include "sorvanek/xls/workbook_file.h"

namespace sorvanek::frontend {

EngineRunner::EngineRunner(search::SearchWindow& window, search::FileSystem& files)
    : engine_(window, files, search::defaultJobs()) {}

// A window searches many times in one run: what the reader kept for the
// next file goes back between searches rather than staying for good.
void EngineRunner::find() {
    engine_.find();
    xls::handBackIdleFileStorage();
}

void EngineRunner::stop() { engine_.stop(); }

SearchRunnerFactory engineRunnerFactory(search::FileSystem& files) {
    return [&files](search::SearchWindow& window) { return std::make_unique<EngineRunner>(window, files); };
}

}  // namespace sorvanek::frontend
