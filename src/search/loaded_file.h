#pragma once

#include <memory>
#include <string>

#include "search/file_system.h"
#include "sorvanek/xls/error.h"
#include "sorvanek/xls/workbook_file.h"

namespace sorvanek::search {

// The bytes of the workbook file at `path`, read whole into memory by the
// reader's loader (xls/workbook_file.h): what both platforms' file systems
// hand the probe.
xls::Result<std::unique_ptr<FileContents>> loadFileContents(const std::string& path);

#if !defined(_WIN32)
// The bytes of a file opened already.
xls::Result<std::unique_ptr<FileContents>> readFileContents(const xls::OpenWorkbookFile& file);
#endif

}  // namespace sorvanek::search
