#pragma once

#include <functional>
#include <memory>

#include "search/search_window.h"

namespace sorvanek::frontend {

// What Find and Stop set going. In the program that is the search engine;
// the window's own tests script runs of their own through the same door.
class SearchRunner {
public:
    virtual ~SearchRunner() = default;
    virtual void find() = 0;  // one whole search run, on the caller's thread
    virtual void stop() = 0;  // the stop request
};

// Makes the runner that works on `window`; called once, by the window.
using SearchRunnerFactory = std::function<std::unique_ptr<SearchRunner>(search::SearchWindow& window)>;

}  // namespace sorvanek::frontend
