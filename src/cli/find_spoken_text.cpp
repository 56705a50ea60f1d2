#include "find_spoken_text.h"

#include "search/window_texts.h"

namespace sorvanek::app {

std::string spokenWindowText(std::string_view windowText) {
    if (windowTextsAsTheyStand()) return std::string(windowText);
    if (windowText == search::kNoCriteria) return spoken("Please enter a keyword or a name filter.");
    if (windowText == search::kNoScope) return spoken("Please choose a directory to search.");
    if (windowText.starts_with(search::kExamining))
        return spoken("Examining file: ") + std::string(windowText.substr(search::kExamining.size()));
    return std::string(windowText);
}

}  // namespace sorvanek::app
