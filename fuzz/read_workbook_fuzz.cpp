// Feeds any bytes to the workbook reader's front door, and every cell's
// text through the formatting of values, so that both meet hostile input;
// the cells must keep the reader's promises (promise_checking_sink.h), for a
// sink that takes them in sheet order and for one that takes them as stored.
#include <cstddef>
#include <cstdint>
#include <span>

#include "promise_checking_sink.h"

using namespace sorvanek::xls;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    fuzzing::PromiseCheckingSink sink;
    fuzzing::requireNamedError(readWorkbook(bytes, sink));
    // And as a search reads it: each sheet in one pass where its cells allow.
    fuzzing::PromiseCheckingSink asStored = fuzzing::PromiseCheckingSink::takingCellsAsStored();
    fuzzing::requireNamedError(readWorkbook(bytes, asStored));
    return 0;
}
