#pragma once

#include <memory>
#include <string>

#include "search/search_window.h"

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

private:
    SearchWindow& window_;
    FileSystem& files_;
};

// The file system of the platform the program runs on.
std::unique_ptr<FileSystem> makePlatformFileSystem();

}  // namespace sorvanek::search
