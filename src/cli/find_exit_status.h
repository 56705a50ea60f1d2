#pragma once

namespace sorvanek::app {

// sorvanek-find's exit statuses, as grep's: something found (or, for
// --cells, every file read whole), nothing found (a file not read whole),
// refused or failed, stopped by Ctrl-C.
inline constexpr int kFound = 0;
inline constexpr int kNothingFound = 1;
inline constexpr int kTrouble = 2;
inline constexpr int kInterrupted = 130;

}  // namespace sorvanek::app
