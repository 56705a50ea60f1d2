/*
 * Forwards find and stop to a search engine bound to one window.
 */
#include "window/engine_runner.h"

namespace sorvanek::window {

EngineRunner::EngineRunner(search::SearchWindow& window, search::FileSystem& files) : engine_(window, files) {}

void EngineRunner::find() { engine_.find(); }

void EngineRunner::stop() { engine_.stop(); }

SearchRunnerFactory engineRunnerFactory(search::FileSystem& files) {
    // Captured by reference, so the file system must outlive every call of the returned factory.
    return [&files](search::SearchWindow& window) { return std::make_unique<EngineRunner>(window, files); };
}

}  // namespace sorvanek::window
