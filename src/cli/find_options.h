#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sorvanek::app {

// What the command line asks for, both forms:
//   sorvanek-find [OPTION]... [--] KEYWORD DIR...   the search
//   sorvanek-find --cells [OPTION]... [--] FILE...  every cell of the FILEs
//   sorvanek-find --index INDEX [--as PREFIX] [-s] [-j N] DIR...
//   sorvanek-find --from INDEX [OPTION]... KEYWORD DIR...
//   sorvanek-find --index-faults INDEX
struct FindOptions {
    bool cells = false;         // --cells
    bool recursive = false;     // -r, --recursive
    std::string nameFilter;     // -n, --name
    unsigned jobs = 0;          // -j, --jobs: workbooks read and probed at once; 0: one per processor
    bool where = false;         // --where: each result with its first matching cell
    bool every = false;         // --every: every matching cell of each result
    bool json = false;          // --json
    bool null = false;          // -0, --null
    bool withFilename = false;  // -H, --with-filename
    bool noMessages = false;    // -s, --no-messages
    bool help = false;          // -h, --help
    bool version = false;       // --version
    std::string index;          // --index INDEX: create or update that index of the DIRs
    std::string clientPrefix;   // --as PREFIX: with --index, the DIR as clients see it
    std::string from;           // --from INDEX: answer the search from that index
    std::string indexFaults;    // --index-faults INDEX: list what it could not read whole
    std::string keyword;
    std::vector<std::string> operands;  // the DIRs, or the FILEs of --cells
};

// One option as --help lists it (find_usage.h), for the parser; the help's
// tests hold the two together.
struct OptionHelp {
    char shortName;             // '\0' when it has none
    std::string_view longName;  // without the leading "--"
    std::string_view argument;  // "FILTER" for an option that takes one, else empty
    std::string_view text;      // what it does, one line
};

std::span<const OptionHelp> optionTable();

// The usage lines, printed with a usage error and at the top of --help.
std::string_view usageText();

// The whole of --help: the usage, one line per option, the exit statuses.
std::string helpText();

// Either the options or the usage error that ends the command.
struct ParsedArguments {
    FindOptions options;
    std::optional<std::string> error;  // e.g. "unknown option -x"
};

// Reads the arguments after the program name, as GNU tools do: options may
// stand anywhere before "--" and between the operands, short ones may be
// bundled (-rn FILTER, -nFILTER), a long one may take its argument after
// "=", and everything after "--" is an operand. "-" alone is an operand.
ParsedArguments parseArguments(std::span<const std::string_view> arguments);

}  // namespace sorvanek::app
