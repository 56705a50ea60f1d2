/*
 * Builds the command line's refusal and progress texts: the window's own wording when
 * windowTextsAsTheyStand() is true, otherwise English passed through spoken().
 */
#include "find_spoken_text.h"

#include "frontend/window_texts.h"

namespace sorvanek::app {

std::string spokenRefusal(search::Refusal reason) {
    if (windowTextsAsTheyStand()) return std::string(frontend::refusalText(reason));
    switch (reason) {
        case search::Refusal::NoCriteria: return spoken("Please enter a keyword or a name filter.");
        case search::Refusal::NoScope: return spoken("Please choose a directory to search.");
    }
    // Reached only for a Refusal that neither case names; the result is then empty.
    return {};
}

std::string spokenExamining(std::string_view path) {
    std::string text(windowTextsAsTheyStand() ? frontend::kExamining : std::string_view(spoken("Examining file: ")));
    return text.append(path);
}

}  // namespace sorvanek::app
