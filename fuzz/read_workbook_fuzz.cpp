// Feeds any bytes to the workbook reader's front door, and every cell's
// text through the formatting of values, so that both meet hostile input;
// the cells must keep the reader's promises (promise_checking_sink.h).
#include <cstddef>
#include <cstdint>
#include <span>

#include "promise_checking_sink.h"

using namespace sorvanek::xls;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::PromiseCheckingSink sink;
    fuzzing::requireNamedError(readWorkbook(std::span<const std::uint8_t>(data, size), sink));
    return 0;
}
