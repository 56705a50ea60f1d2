#pragma once

#include <cstdio>

namespace sorvanek::app {

// `sorvanek-find --recoll-handler`: a recoll "execm" input handler. recoll
// starts it once and sends it one file after another on stdin; each answer
// is the file's document (or a file error) on stdout. Returns the exit status
// when stdin ends or the exchange breaks.
int runRecollHandler(std::FILE* in, std::FILE* out);

}  // namespace sorvanek::app
