#pragma once

#include <string>
#include <vector>

#include "search/cell_matcher.h"
#include "search/search_window.h"
#include "text/folded_needle.h"

namespace sorvanek::search {

class FileSystem;

// The search engine: the run started by Find, the stop request, the flat
// listing and the recursive walk, and the workbook probe. It works on its
// window's controls through SearchWindow and on the disk through FileSystem,
// both owned by the caller and outliving the engine.
class SearchEngine {
public:
    SearchEngine(SearchWindow& window, FileSystem& files);

    void find();  // Find pressed: one whole search run
    void stop();  // Stop pressed: sets the stop request

    void SeekFile(const std::string& StrPath);  // the recursive walk of one directory
    bool FindXls(const std::string& StrFile);   // the probe of one workbook
    // The same, keeping where the workbook matched in `matches`.
    bool FindXls(const std::string& StrFile, std::vector<CellMatch>& matches);

private:
    bool inputsAccepted();
    bool isNestedRoot(std::size_t position, const std::string& root);
    void listFlat(const std::string& directory);
    std::vector<std::string> listForWalk(const std::string& directory);
    bool isCandidate(const std::string& name);
    void examine(const std::string& directory, const std::string& name);

    SearchWindow& window_;
    FileSystem& files_;
    text::FoldedNeedle nameFilter_;
    CellMatcher cells_;
};

}  // namespace sorvanek::search
