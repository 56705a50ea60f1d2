#include "find_cells.h"

#include <cstdio>

namespace sorvanek::app {

int runCellsCommand(int, char**) {
    std::fputs("sorvanek-find: --cells is not built yet\n", stderr);
    return 2;
}

}  // namespace sorvanek::app
