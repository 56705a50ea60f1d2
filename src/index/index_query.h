#pragma once

#include <string>
#include <vector>

#include "index/index_error.h"
#include "index/index_store.h"
#include "search/file_system.h"
#include "search/search_window.h"

namespace sorvanek::index {

// The DIRs of `directories` that no root of the index covers (the search
// cannot answer for them from it), each as given.
IndexStatus uncoveredDirectories(IndexStore& store, const std::vector<std::string>& directories,
                                 std::vector<std::string>& out);

// The search run of `window` (its keyword, name filter, mode and scope
// list, all covered by the index), answered from the index as
// SearchEngine::find() answers it over the files as they were indexed: the
// same refusals, the same results in the same order with the same first or
// every matching cell, the same faults told, nested roots and workbooks met
// twice passed over alike. No workbook is read: the index's substring
// lookup gives the texts that may hold the keyword and the folding of the
// search confirms each. A result is given only where the user could read
// the workbook now (ReadableNow). `files` compares paths as the search does.
IndexStatus answerFromIndex(IndexStore& store, search::FileSystem& files, search::SearchWindow& window);

}  // namespace sorvanek::index
