// sorvanek-find: the command-line face of Sorvanek.
//   sorvanek-find --cells FILE...                        every cell of the workbooks as text
//   sorvanek-find --recoll-config CONFDIR DIR...         a recoll configuration that indexes the DIRs
//   sorvanek-find --recoll-handler                       recoll's input handler (started by recoll)
//   sorvanek-find [-r] [-n FILTER] [--] KEYWORD DIR...   the search
#include <cstring>

#include "find_cells.h"
#include "find_search.h"
#include "find_recoll_config.h"
#include "find_recoll_handler.h"
#include "find_spoken_text.h"

#if defined(_WIN32)
#include "find_arguments_windows.h"
#endif

int main(int argc, char** argv) {
#if defined(_WIN32)
    // Every argument as UTF-8, as the rest of the program takes them.
    sorvanek::app::Utf8Arguments arguments;
    argc = arguments.count();
    argv = arguments.values();
#endif
    sorvanek::app::speakUserLanguage();
    if (argc == 2 && std::strcmp(argv[1], "--recoll-handler") == 0) return sorvanek::app::runRecollHandler(stdin, stdout);
    if (argc >= 2 && std::strcmp(argv[1], "--recoll-config") == 0) return sorvanek::app::runRecollConfigCommand(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "--cells") == 0) return sorvanek::app::runCellsCommand(argc - 2, argv + 2);
    return sorvanek::app::runSearchCommand(argc - 1, argv + 1);
}
