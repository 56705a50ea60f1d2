#include "find_index.h"

#include "find_exit_status.h"
#include "find_messages.h"

namespace sorvanek::app {

// Debian has neither SQLite nor libpq for mingw: this build keeps no index.
int runIndexCommand(const FindOptions&) {
    say("this build keeps no index: --index, --from and --index-faults are in the Linux build");
    return kTrouble;
}

}  // namespace sorvanek::app
