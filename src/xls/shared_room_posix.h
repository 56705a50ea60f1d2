#pragma once

#include <cstddef>
#include <cstdint>

namespace sorvanek::xls {

// One mapping, made when it is first asked for, from which every thread
// takes the storage of its large files, of a workbook's large decoded
// tables and of the search's batches of matches, and to which it gives it
// back: its pages, once touched, serve the
// next large file or table whichever thread reads it. Mapping and unmapping
// storage per file changes the address space, which waits for the page
// faults of every worker; a thread's own heap, on the other hand, keeps room
// for the largest workbook it ever met. The lowest room that fits is taken,
// so that the same pages serve over and over.
//
// Lengths are whole pages (pageRounded).
namespace shared_room {

// Twice what a search's workers let be in flight at once: the files'
// bytes and the matches held for the scan and, beside them, the tables
// decoded from the files.
constexpr std::size_t kSize = std::size_t{128} << 20;

std::size_t pageRounded(std::size_t size);
// The lowest room of `length` bytes, or null when none is free.
std::uint8_t* take(std::size_t length);
bool holds(const std::uint8_t* data);
// Back into the room, joined with the free room on either side; a tail of
// what was taken may be given back on its own.
void give(std::uint8_t* data, std::size_t length);
std::size_t inUse();
// The free room's pages go back to the system (the room stays, and its
// pages come back, zeroed, as they are touched again).
void handBackFreePages();

}  // namespace shared_room

}  // namespace sorvanek::xls
