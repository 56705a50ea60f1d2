#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sorvanek::testing {

// The path of a file under tests/fixtures.
std::string fixturePath(std::string_view name);

// The whole of the file at `path`; empty, and a failure of the running
// test, when it cannot be opened.
std::string fileBytes(const std::filesystem::path& path);
std::vector<std::uint8_t> fileData(const std::filesystem::path& path);

// The same for a file under tests/fixtures.
std::string fixtureBytes(std::string_view name);
std::vector<std::uint8_t> fixtureData(std::string_view name);

}  // namespace sorvanek::testing
