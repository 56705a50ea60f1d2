// Feeds any bytes, as a zip archive, to the binary workbook reader, whatever
// parts the archive holds: the BIFF12 record framing, the cell records and
// the styles meet hostile input, and the cells keep the reader's promises.
#include "xls/xlsb/xlsb_workbook.h"
#include "zip_package.h"

using namespace sorvanek::xls;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::readAsPackage(data, size, xlsb::readXlsbWorkbook);
    return 0;
}
