#pragma once

#include <functional>
#include <string>
#include <vector>

#include "search/file_system.h"
#include "search/search_window.h"

namespace sorvanek::index {

// What the recursive search's walk of `directories` meets: each candidate
// workbook (under every name it has there) in the order the search comes to it,
// and each directory it could not list. Nested DIRs are walked by the one
// above them, as the search walks them.
struct WalkedTree {
    std::vector<std::string> workbooks;
    std::vector<search::SearchFault> faults;
};

// `stopRequested` is looked at where the search looks at its stop request.
WalkedTree walkForIndex(search::FileSystem& files, const std::vector<std::string>& directories,
                        const std::function<bool()>& stopRequested);

}  // namespace sorvanek::index
