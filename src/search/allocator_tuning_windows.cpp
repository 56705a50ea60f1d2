#include "search/allocator_tuning.h"

namespace sorvanek::search {

// The Windows heap keeps freed blocks for reuse by size on its own (its
// low-fragmentation front end) and commits memory in large steps.
void tuneAllocator() {}

}  // namespace sorvanek::search
