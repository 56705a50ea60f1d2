// Feeds any bytes to the text workbook reader, as a file opened under an
// .xls name: its cells keep the reader's promises, whatever the quoting,
// separators and encoding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "promise_checking_sink.h"
#include "xls/plain_text/text_workbook.h"

using namespace sorvanek::xls;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::PromiseCheckingSink sink;
    fuzzing::requireNamedError(plain_text::readTextWorkbook(std::span<const std::uint8_t>(data, size), "text", sink));
    return 0;
}
