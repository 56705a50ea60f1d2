/*
 * Builds paths under the SORVANEK_FIXTURES directory and reads whole files as text or as bytes.
 * Every read ends in fileBytes, so a file that cannot be opened is reported in one place.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace sorvanek::testing {

std::string fixturePath(std::string_view name) { return std::string(SORVANEK_FIXTURES) + "/" + std::string(name); }

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot open " << path;
        return {};
    }
    // Stream buffer iterators take each byte as it is, white space included.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> fileData(const std::filesystem::path& path) {
    const std::string bytes = fileBytes(path);
    return {bytes.begin(), bytes.end()};
}

std::string fixtureBytes(std::string_view name) { return fileBytes(fixturePath(name)); }

std::vector<std::uint8_t> fixtureData(std::string_view name) { return fileData(fixturePath(name)); }

}  // namespace sorvanek::testing
