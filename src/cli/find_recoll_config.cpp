#include "find_recoll_config.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "find_program_path.h"
#include "find_records.h"
#include "find_recoll_templates.h"

namespace sorvanek::app {
namespace {

constexpr std::string_view kUsage = "usage: sorvanek-find --recoll-config CONFDIR DIR...\n";

// recoll reads its configuration line by line, and no quoting carries a line
// break: a name holding one would end the line and start a setting of its
// own. Other control characters are refused with it, as no folder name needs
// them.
bool fitsOnALine(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return true;
}

// recoll's lists are words apart; a word in double quotes may hold spaces,
// and a backslash keeps a quote or a backslash as it is.
std::string recollWord(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string replaced(std::string_view text, std::string_view placeholder, std::string_view value) {
    std::string out(text);
    if (const std::size_t at = out.find(placeholder); at != std::string::npos) out.replace(at, placeholder.size(), value);
    return out;
}

bool writeFile(const std::filesystem::path& path, std::string_view text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "sorvanek-find: %s: cannot write\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int runRecollConfigCommand(int argc, char** argv) {
    if (argc < 2) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
        return 2;
    }
    const std::filesystem::path confdir = argv[0];
    std::vector<std::string> directories;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        const std::filesystem::path directory = std::filesystem::absolute(argv[i], error);
        if (error || !std::filesystem::is_directory(directory, error)) {
            std::fprintf(stderr, "sorvanek-find: %s: not a directory\n", argv[i]);
            return 2;
        }
        directories.push_back(directory.lexically_normal().string());
        if (!fitsOnALine(directories.back())) {
            // Escaped always: the name's own line break would cut the message.
            std::string shown;
            appendForTerminal(argv[i], shown);
            std::fprintf(stderr,
                         "sorvanek-find: %s: a name holding a line break or another control character cannot be "
                         "written into a recoll configuration\n",
                         shown.c_str());
            return 2;
        }
    }
    const std::string handler = programPath();
    if (!fitsOnALine(handler)) {
        std::fprintf(stderr, "sorvanek-find: this program's path holds a line break or another control character, "
                             "which a recoll configuration cannot name\n");
        return 2;
    }

    std::error_code error;
    std::filesystem::create_directories(confdir, error);
    if (error) {
        std::fprintf(stderr, "sorvanek-find: %s: %s\n", confdir.string().c_str(), error.message().c_str());
        return 2;
    }
    // A configuration of the user's own is never overwritten.
    for (const char* name : {"recoll.conf", "mimemap", "mimeconf", "fields"}) {
        if (std::filesystem::exists(confdir / name, error)) {
            std::fprintf(stderr, "sorvanek-find: %s: already exists; not overwritten\n",
                         (confdir / name).string().c_str());
            return 2;
        }
    }
    std::string topdirs;
    for (const std::string& directory : directories) {
        if (!topdirs.empty()) topdirs.push_back(' ');
        topdirs += recollWord(directory);
    }
    const bool written = writeFile(confdir / "recoll.conf", replaced(kRecollConf, "@TOPDIRS@", topdirs)) &&
                         writeFile(confdir / "mimemap", kMimeMap) &&
                         writeFile(confdir / "mimeconf", replaced(kMimeConf, "@SORVANEK_FIND@", recollWord(handler))) &&
                         writeFile(confdir / "fields", kFields);
    return written ? 0 : 2;
}

}  // namespace sorvanek::app
