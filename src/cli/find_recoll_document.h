#pragma once

#include <string>

namespace sorvanek::app {

// One workbook as the document a recoll index takes in: an HTML page whose
// body holds the text of every non-empty cell on a line of its own (a text
// repeated in the workbook only the first time), worksheets in workbook
// order, and whose "sheets" meta field names the worksheets.
// Each cell's text comes as stored, then, when the search's folding (letter
// case, width, kana type) gives more than lower case does, once more folded:
// recoll folds case and accents but not width or kana, so a plain word finds
// in the index what the search finds in the cells.
// A file that cannot be examined gives a page without words: recoll would
// otherwise index its file name in its place, and a name is not a cell.
std::string makeRecollDocument(const std::string& path);

}  // namespace sorvanek::app
