// sorvanek-find-index: sorvanek-find's --index, --from and --index-faults,
// which sorvanek-find hands over to it with all its arguments. Only this
// program links SQLite and libpq, so that a search starts without loading
// them.
#include <string_view>
#include <vector>

#include "find_command.h"
#include "find_index.h"
#include "find_spoken_text.h"

int main(int argc, char** argv) {
    sorvanek::app::speakUserLanguage();
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return sorvanek::app::runFindCommand(arguments, sorvanek::app::runIndexCommand);
}
