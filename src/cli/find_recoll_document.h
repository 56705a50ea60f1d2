#pragma once

#include <optional>
#include <string>

#include "sorvanek/xls/error.h"

namespace sorvanek::search {
class FileSystem;
}

namespace sorvanek::app {

struct RecollDocument {
    // The page; empty when the file could not be examined at all.
    std::string html;
    // Why the file could not be examined, or, beside a page, why it was read
    // only as far as the page goes.
    std::optional<xls::Error> error;
};

// One workbook as the document a recoll index takes in: an HTML page whose
// body holds the text of every non-empty cell on a line of its own (a text
// repeated in the workbook only the first time), worksheets in workbook
// order, and whose "sheets" meta field names the worksheets.
// Each cell's text comes as stored, then, when the search's folding (letter
// case, width, kana type) gives more than lower case does, once more folded:
// recoll folds case and accents but not width or kana, so a plain word finds
// in the index what the search finds in the cells.
// A file that cannot be examined gives no page: recoll is told so, keeps it
// as an error that `recollindex -k` tries again, and indexes no name in its
// place (a name is not a cell).
// `files` loads it: the search's own file system, which opens a path of any
// length.
RecollDocument makeRecollDocument(search::FileSystem& files, const std::string& path);

}  // namespace sorvanek::app
