/*
 * Formats opcodes and stream offsets as upper-case hex in stack buffers that have room for the
 * longest 64-bit offset.
 */
#include "xls/record_context.h"

#include <cstdio>

namespace sorvanek::xls {

std::string describeRecord(std::uint16_t opcode, std::size_t offset) {
    char text[64];
    std::snprintf(text, sizeof text, "record 0x%04X at 0x%zX", unsigned{opcode}, offset);
    return text;
}

std::string describeOffset(std::size_t offset) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%zX", offset);
    return text;
}

}  // namespace sorvanek::xls
