// Any bytes as a zip archive, for the targets of the formats that live in
// one: a reader is handed the archive whatever parts it holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "promise_checking_sink.h"
#include "xls/zip/zip_archive.h"

namespace sorvanek::xls::fuzzing {

// `read(archive, budget, sink)` with the budget that a file of `size` bytes
// has, and a sink that checks the promises.
template <typename Read>
void readAsPackage(const std::uint8_t* data, std::size_t size, Read read) {
    auto archive = zip::ZipArchive::open(std::span<const std::uint8_t>(data, size));
    if (!archive) return;
    zip::InflateBudget budget(size);
    PromiseCheckingSink sink;
    requireNamedError(read(archive.value(), budget, sink));
}

}  // namespace sorvanek::xls::fuzzing
