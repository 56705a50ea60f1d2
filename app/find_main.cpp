// sorvanek-find: the command-line face of Sorvanek.
//   sorvanek-find [OPTION]... [--] KEYWORD DIR...        the search
//   sorvanek-find --cells [OPTION]... [--] FILE...       every cell of the workbooks as text
//   sorvanek-find --recoll-config CONFDIR DIR...         a recoll configuration that indexes the DIRs
//   sorvanek-find --recoll-handler                       recoll's input handler (started by recoll)
// The search and --cells live in the find library (find_command.h), which
// the tests link too; the index's forms in a program of their own
// (index_command.h).
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "find_command.h"
#include "find_recoll_config.h"
#include "find_recoll_handler.h"
#include "find_spoken_text.h"
#include "index_command.h"

#if defined(_WIN32)
#include "find_arguments_windows.h"
#include "find_console_text_windows.h"
#endif

int main(int argc, char** argv) {
#if defined(_WIN32)
    // Every argument as UTF-8, as the rest of the program takes them.
    sorvanek::app::Utf8Arguments utf8;
    argc = utf8.count();
    argv = utf8.values();
    sorvanek::app::bufferOutput();
#endif
    sorvanek::app::speakUserLanguage();
    if (argc == 2 && std::strcmp(argv[1], "--recoll-handler") == 0) return sorvanek::app::runRecollHandler(stdin, stdout);
    if (argc >= 2 && std::strcmp(argv[1], "--recoll-config") == 0) return sorvanek::app::runRecollConfigCommand(argc - 2, argv + 2);
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return sorvanek::app::runFindCommand(arguments, sorvanek::app::indexCommand(argv));
}
