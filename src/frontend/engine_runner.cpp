/*
 * Forwards find and stop to an engine that the runner owns; the factory captures `files` by
 * reference, so its runners share one file system.
 */
#include "frontend/engine_runner.h"

namespace sorvanek::frontend {

EngineRunner::EngineRunner(search::SearchWindow& window, search::FileSystem& files)
    : engine_(window, files, search::defaultJobs()) {}

void EngineRunner::find() { engine_.find(); }

void EngineRunner::stop() { engine_.stop(); }

SearchRunnerFactory engineRunnerFactory(search::FileSystem& files) {
    return [&files](search::SearchWindow& window) { return std::make_unique<EngineRunner>(window, files); };
}

}  // namespace sorvanek::frontend
