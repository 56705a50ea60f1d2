#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sorvanek::xls {

// "record 0x00FD at 0x1A2B", for the context of faults and errors.
std::string describeRecord(std::uint16_t opcode, std::size_t offset);

// "0x1A2B"
std::string describeOffset(std::size_t offset);

}  // namespace sorvanek::xls
