#include "fixture_bytes.h"

#include <fstream>
#include <iterator>

namespace sorvanek::search::testing {

std::string fixturePath(std::string_view name) { return std::string(SORVANEK_FIXTURES) + "/" + std::string(name); }

std::string fixtureBytes(std::string_view name) {
    std::ifstream file(fixturePath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

const std::string& matchAtFirstCell() {
    static const std::string bytes = fixtureBytes("lo-biff8.xls");
    return bytes;
}

const std::string& matchAfterThreeYields() {
    static const std::string bytes = fixtureBytes("xlwt-basic.xls");
    return bytes;
}

const std::string& noWorkbook() {
    static const std::string bytes = "plain text, not a workbook\n";
    return bytes;
}

}  // namespace sorvanek::search::testing
