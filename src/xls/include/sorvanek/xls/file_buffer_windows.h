#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace sorvanek::xls {

// Gives a file's storage back for the next file to be read into.
struct FileBufferRelease {
    std::size_t capacity = 0;
    void operator()(std::uint8_t* data) const noexcept;
};

using FileBuffer = std::unique_ptr<std::uint8_t[], FileBufferRelease>;

// Room for at least `size` bytes; null when there is no memory for them.
//
// The system's heap gives every block from about half a megabyte up back to
// the system when it is freed, so a new one is fresh pages, which the read
// into it takes one fault each for (under wine, a fault per 4 KiB page: a
// tenth of a search's time), and wine's lets the pages of smaller ones go
// too. The storage of the few largest files read last is kept for the next
// ones, within a bound.
FileBuffer takeFileBuffer(std::size_t size);

// Gives the storage kept for the next files back to the system: for a
// program that searches again later, between two searches.
void handBackIdleFileStorage();

}  // namespace sorvanek::xls
