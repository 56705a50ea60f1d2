// sorvanek-find-index and sorvanek-find-index-postgresql: sorvanek-find's
// --index, --from and --index-faults, which sorvanek-find hands over to one
// of them with all its arguments. Only these programs link SQLite, and only
// the second libpq, so that a search starts without loading either and a
// query of an SQLite index without libpq.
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
