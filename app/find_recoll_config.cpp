/*
 * Creates a recoll configuration under which recoll indexes the .xls files of the given
 * directories through this program's --recoll-handler. runRecollConfigCommand checks the
 * directories, creates the configuration directory and looks for existing files before it writes
 * the first one, so a refusal leaves no file behind. The type application/vnd.ms-excel ties the
 * texts together: mimemap gives it to the names, recoll.conf limits indexing to it and mimeconf
 * names its handler.
 */
#include "find_recoll_config.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "find_program_path.h"

namespace sorvanek::app {
namespace {

constexpr std::string_view kUsage = "usage: sorvanek-find --recoll-config CONFDIR DIR...\n";

// recoll's lists are words apart; a word in double quotes may hold spaces,
// and a backslash keeps a quote or a backslash as it is.
std::string recollWord(std::string_view text) {
    // The quotes are put round every word, so spaces need no check of their own: my "old" files
    // becomes "my \"old\" files".
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string recollConf(const std::vector<std::string>& directories) {
    std::string text =
        "# Written by sorvanek-find --recoll-config: the workbooks of the directories below,\n"
        "# read by sorvanek-find. Index with: recollindex -c THIS_DIRECTORY\n"
        "topdirs =";
    // Each directory brings its own leading space, which keeps the whole list on the topdirs line.
    for (const std::string& directory : directories) text += ' ' + recollWord(directory);
    text +=
        "\n"
        "# Only what sorvanek-find looks at: files named *.xls, whatever workbook\n"
        "# format they hold.\n"
        "indexedmimetypes = application/vnd.ms-excel\n"
        "noaspell = 1\n";
    return text;
}

constexpr std::string_view kMimeMap =
    "# Every name ending in .xls (letter case ignored) is a workbook for sorvanek-find.\n"
    ".xls = application/vnd.ms-excel\n";

// With execm recoll keeps one handler process running and asks it for file after file. The
// program's path is quoted, as a space in it would otherwise split the command.
std::string mimeConf(const std::string& program) {
    return "[index]\napplication/vnd.ms-excel = execm " + recollWord(program) + " --recoll-handler\n";
}

// A plain query looks at the cells alone: the worksheet names are searched as
// sheets:NAME, the file name as filename:NAME (recoll's default also puts
// the file name's words among the document's).
constexpr std::string_view kFields =
    "[prefixes]\n"
    "sheets = XSHEETS ; pfxonly = 1\n"
    "filename = XSFN ; noterms = 1 ; pfxonly = 1\n"
    "[stored]\n"
    "sheets =\n";

bool writeFile(const std::filesystem::path& path, std::string_view text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing before the test brings out errors that show only when buffered bytes are flushed,
    // such as a full disk. A failed open also leaves the stream in a failed state, so the one test
    // covers opening, writing and closing.
    file.close();
    if (!file) {
        std::fprintf(stderr, "sorvanek-find: %s: cannot write\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

// argv[0] is CONFDIR here, not the program's name: main has already skipped that and the option.
// The status is 0 when all files were written and 2 otherwise.
int runRecollConfigCommand(int argc, char** argv) {
    if (argc < 2) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stderr);
        return 2;
    }
    const std::filesystem::path confdir = argv[0];
    std::vector<std::string> directories;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        // The stored paths must not depend on the directory this command was started in.
        // lexically_normal below then tidies the text alone: /a/./b/../c becomes /a/c.
        const std::filesystem::path directory = std::filesystem::absolute(argv[i], error);
        if (error || !std::filesystem::is_directory(directory, error)) {
            std::fprintf(stderr, "sorvanek-find: %s: not a directory\n", argv[i]);
            return 2;
        }
        directories.push_back(directory.lexically_normal().string());
    }

    std::error_code error;
    // A directory that is already there is no error; the loop below decides whether it can be
    // used.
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
    // The chain stops at the first failure, and the files written before it stay.
    const bool written = writeFile(confdir / "recoll.conf", recollConf(directories)) &&
                         writeFile(confdir / "mimemap", kMimeMap) &&
                         writeFile(confdir / "mimeconf", mimeConf(programPath())) &&
                         writeFile(confdir / "fields", kFields);
    return written ? 0 : 2;
}

}  // namespace sorvanek::app
