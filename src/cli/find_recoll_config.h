#pragma once

namespace sorvanek::app {

// `sorvanek-find --recoll-config CONFDIR DIR...`: writes a recoll
// configuration directory that indexes the DIRs' workbooks through this
// program's recoll handler. argv holds CONFDIR and the DIRs. Returns the exit
// status.
int runRecollConfigCommand(int argc, char** argv);

}  // namespace sorvanek::app
