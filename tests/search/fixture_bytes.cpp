/*
 * Hands out test file contents by reference from function-local statics, each filled on its first
 * call.
 */
#include "fixture_bytes.h"

namespace sorvanek::search::testing {

const std::string& matchAtFirstCell() {
    static const std::string bytes = fixtureBytes("lo-biff8.xls");
    return bytes;
}

const std::string& matchAfterThreeYields() {
    static const std::string bytes = fixtureBytes("xlwt-basic.xls");
    return bytes;
}

const std::string& noWorkbook() {
    // The length is explicit because the leading zero byte would otherwise end the string at once.
    static const std::string bytes("\0\x01\x02 binary data, not a workbook\n", 32);
    return bytes;
}

}  // namespace sorvanek::search::testing
