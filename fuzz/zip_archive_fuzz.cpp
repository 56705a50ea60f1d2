// Feeds any bytes to the zip directory reader and inflates every entry it
// lists, within the budget that a file of that size has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "xls/zip/zip_archive.h"

using namespace sorvanek::xls;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto archive = zip::ZipArchive::open(std::span<const std::uint8_t>(data, size));
    if (!archive) return 0;
    zip::InflateBudget budget(size);
    const std::uint64_t allowance = budget.remaining();
    std::uint64_t produced = 0;
    for (const zip::ZipEntry& entry : archive.value().entries()) {
        auto bytes = archive.value().read(entry, budget);
        if (bytes) produced += bytes.value().size();
        if (produced > allowance) std::abort();
    }
    return 0;
}
