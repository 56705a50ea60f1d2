#pragma once

#include <memory>
#include <string>

#include "search/file_system.h"
#include "sorvanek/xls/error.h"

namespace sorvanek::search {

// The bytes of the workbook file at `path`, read whole into memory by the
// reader's loader (xls/workbook_file.h): what both platforms' file systems
// hand the probe.
xls::Result<std::unique_ptr<FileContents>> loadFileContents(const std::string& path);

#if !defined(_WIN32)
// The same for the entry `name` of the directory open as `directory`.
xls::Result<std::unique_ptr<FileContents>> loadFileContentsAt(int directory, const std::string& name);
#endif

}  // namespace sorvanek::search
