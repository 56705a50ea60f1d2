#pragma once

namespace sorvanek::search {

// Sets the process's memory allocator up for a search: one thread or
// several, each allocating and freeing workbook-sized blocks over and over. Once per process; what the
// platform's allocator does well already is left alone.
void tuneAllocator();

}  // namespace sorvanek::search
