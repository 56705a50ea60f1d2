#pragma once

#include "frontend/search_runner.h"
#include "search/search_engine.h"

namespace sorvanek::frontend {

// The search engine behind Find and Stop.
class EngineRunner final : public SearchRunner {
public:
    EngineRunner(search::SearchWindow& window, search::FileSystem& files);

    void find() override;
    void stop() override;

private:
    search::SearchEngine engine_;
};

// A factory for the window that runs the engine on `files`, which must
// outlive the window.
SearchRunnerFactory engineRunnerFactory(search::FileSystem& files);

}  // namespace sorvanek::frontend
