#include "find_search.h"

#include <cstdio>
#include <cstring>

namespace sorvanek::app {

int runSearchCommand(int argc, char** argv) {
    std::FILE* out = (argc == 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) ? stdout : stderr;
    std::fputs("usage: sorvanek-find [-r|--recursive] [-n|--name FILTER] [--] KEYWORD DIR...\n"
               "       sorvanek-find --cells FILE...\n", out);
    return out == stdout ? 0 : 2;
}

}  // namespace sorvanek::app
