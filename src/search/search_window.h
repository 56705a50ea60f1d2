#pragma once

#include "search/run_control.h"
#include "search/search_events.h"
#include "search/search_inputs.h"

namespace sorvanek::search {

// A host that is all three at once, as a window is: the Qt window's and
// the Win32 window's core, the console of sorvanek-find and the tests'
// scripted window.
class SearchWindow : public SearchInputs, public SearchEvents, public RunControl {};

}  // namespace sorvanek::search
