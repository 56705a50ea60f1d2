/*
 * Turns the argument list into FindOptions or a single error text. parseArguments scans from left
 * to right and looks each spelling up in the option table, which also tells whether a value
 * follows; set() then stores it by its long name. After the scan the operands are split into
 * KEYWORD and DIRs, or kept together for the forms that take no KEYWORD. checkForm comes last and
 * refuses options that do not go together. The first error ends the parsing.
 */
#include "find_options.h"

#include <array>

#include "find_usage.h"

namespace sorvanek::app {

namespace {

// The texts are those of the help's lines (find_usage.h).
constexpr std::array<OptionHelp, 16> kOptions = {{
    {'r', "recursive", "", "search the DIRs' subdirectories too"},
    {'n', "name", "FILTER", "only workbooks whose file name contains FILTER"},
    {'j', "jobs", "N", "read and probe N workbooks at once (default: one per"},
    {'\0', "where", "", "each result with its first matching cell, as --cells"},
    {'\0', "every", "", "every matching cell of each result, a line each"},
    {'\0', "json", "", "one JSON object a line: path, sheet, cell, text"},
    {'0', "null", "", "end every record with NUL instead of a newline"},
    {'s', "no-messages", "", "say nothing of what could not be read"},
    {'\0', "cells", "", "print every cell of the FILEs that holds text, as"},
    {'H', "with-filename", "", "with --cells, begin every line with PATH<TAB>"},
    {'\0', "index", "INDEX", "create or bring up to date the index INDEX (a file,"},
    {'\0', "as", "PREFIX", "with --index, keep the paths below the DIR as clients"},
    {'\0', "from", "INDEX", "answer the search from the index INDEX, reading no"},
    {'\0', "index-faults", "INDEX", "list what INDEX could not read whole, and why:"},
    {'h', "help", "", "show this help and exit"},
    {'\0', "version", "", "show the version and exit"},
}};

// Long names have to match whole: "--rec" is unknown, not short for --recursive.
const OptionHelp* findLong(std::string_view name) {
    for (const OptionHelp& option : optionTable()) {
        if (option.longName == name) return &option;
    }
    return nullptr;
}

// Options without a letter hold '\0' here, which a command line's argument cannot contain, so they
// are not found by accident.
const OptionHelp* findShort(char name) {
    for (const OptionHelp& option : optionTable()) {
        if (option.shortName == name) return &option;
    }
    return nullptr;
}

// A count of jobs: digits only, from 1 to a bound far past any machine's.
bool parseJobs(std::string_view text, unsigned& jobs) {
    constexpr unsigned kMostJobs = 1024;
    // Four digits at most keep the value at 9999 or below, so the sum cannot overflow. "0008" is
    // taken as 8, "00008" is refused.
    if (text.empty() || text.size() > 4) return false;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > kMostJobs) return false;
    // Written only once the text has proved valid, so a refused count leaves the earlier one in
    // place.
    jobs = value;
    return true;
}

// False when the option's value is not one it takes.
bool set(FindOptions& options, const OptionHelp& option, std::string_view value) {
    const std::string_view name = option.longName;
    if (name == "jobs") return parseJobs(value, options.jobs);
    // An empty value is refused because the checks further down read an empty text as "option not
    // given".
    if (!option.argument.empty() && value.empty()) return false;
    // Each name in the table needs its line here: one without would be accepted and do nothing. An
    // option given twice keeps its last value.
    if (name == "recursive") options.recursive = true;
    if (name == "name") options.nameFilter = value;
    if (name == "where") options.where = true;
    if (name == "every") options.every = true;
    if (name == "json") options.json = true;
    if (name == "null") options.null = true;
    if (name == "cells") options.cells = true;
    if (name == "with-filename") options.withFilename = true;
    if (name == "no-messages") options.noMessages = true;
    if (name == "index") options.index = value;
    if (name == "as") options.clientPrefix = value;
    if (name == "from") options.from = value;
    if (name == "index-faults") options.indexFaults = value;
    if (name == "help") options.help = true;
    if (name == "version") options.version = true;
    return true;
}

std::string badValue(std::string_view spelled) {
    if (spelled == "--index" || spelled == "--from" || spelled == "--index-faults") {
        return std::string(spelled) + " needs an INDEX that is not empty";
    }
    if (spelled == "--as") return "--as needs a PREFIX that is not empty";
    return std::string(spelled) + " takes a count from 1 to 1024";
}

std::string needs(std::string_view spelled, const OptionHelp& option) {
    const std::string_view what = option.argument == "N" ? "count N" : option.argument;
    return std::string(spelled) + " needs a " + std::string(what);
}

// What the index's forms take: --index DIRs and how clients see them,
// --index-faults nothing more, --from what the search takes.
std::optional<std::string> checkIndexForm(const FindOptions& options) {
    // --cells is counted with the index's forms, so that a clash such as --cells with --index is
    // told as such before any finer check.
    const int forms = (options.index.empty() ? 0 : 1) + (options.from.empty() ? 0 : 1) +
                      (options.indexFaults.empty() ? 0 : 1) + (options.cells ? 1 : 0);
    if (forms > 1) return "--index, --from, --index-faults and --cells go one at a time";
    if (!options.clientPrefix.empty() && options.index.empty()) return "--as goes with --index only";
    // A plain search, --cells and --from leave here; their remaining checks are in checkForm. From
    // here on exactly one of --index and --index-faults is set.
    if (options.index.empty() && options.indexFaults.empty()) return std::nullopt;
    const std::string_view form = options.index.empty() ? "--index-faults" : "--index";
    if (options.recursive) return std::string("-r does not go with ") + std::string(form) + " (it walks the DIRs' trees)";
    if (!options.nameFilter.empty()) return std::string("-n does not go with ") + std::string(form);
    if (options.where || options.every) return std::string("--where and --every do not go with ") + std::string(form);
    if (options.json || options.null) return std::string("--json and -0 do not go with ") + std::string(form);
    if (options.withFilename) return "-H goes with --cells only";
    if (!options.indexFaults.empty()) {
        if (!options.operands.empty()) return "--index-faults takes no DIR";
        return std::nullopt;
    }
    // Only --index gets this far. Unlike a search, which may go without a DIR, it needs at least
    // one.
    if (options.operands.empty()) return "no DIR given";
    if (!options.clientPrefix.empty() && options.operands.size() > 1) return "--as goes with one DIR";
    return std::nullopt;
}

// The options that one form takes and the other does not.
std::optional<std::string> checkForm(const FindOptions& options) {
    // Comes first, as its count of forms settles that --cells stands alone before the options of
    // --cells are looked at. --jobs and --no-messages are refused by no form.
    if (std::optional<std::string> problem = checkIndexForm(options)) return problem;
    if (options.cells) {
        if (options.recursive) return "-r does not go with --cells";
        if (!options.nameFilter.empty()) return "-n does not go with --cells";
        if (options.where) return "--where does not go with --cells";
        if (options.every) return "--every does not go with --cells";
        if (options.operands.empty()) return "no FILE given";
        return std::nullopt;
    }
    // Reached by a plain search and by --from, which take the same options.
    if (options.withFilename) return "-H goes with --cells only";
    return std::nullopt;
}

}  // namespace

// The view refers to a constant with static storage, so it stays valid for the whole run.
std::span<const OptionHelp> optionTable() { return kOptions; }

std::string_view usageText() { return kUsage; }

std::string helpText() { return std::string(kHelp); }

// Fills the options and the error side by side: after an error the options are only partly set, so
// callers have to look at the error first.
ParsedArguments parseArguments(std::span<const std::string_view> arguments) {
    ParsedArguments parsed;
    FindOptions& options = parsed.options;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string_view argument = arguments[at];
        // A lone "-" and an empty text are operands, as is everything after "--".
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            operands.emplace_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument.starts_with("--")) {
            const std::size_t equals = argument.find('=');
            // In "--jobs=4" the "=" is at 6, so 4 characters from 2 on give "jobs". Without a "=",
            // the count npos takes the rest. Only the first "=" splits, so a value may hold more
            // of them.
            const std::string_view name = argument.substr(2, equals == std::string_view::npos ? equals : equals - 2);
            const OptionHelp* option = findLong(name);
            if (option == nullptr) {
                parsed.error = "unknown option --" + std::string(name);
                return parsed;
            }
            std::string_view value;
            if (equals != std::string_view::npos) {
                if (option->argument.empty()) {
                    parsed.error = "--" + std::string(name) + " takes no argument";
                    return parsed;
                }
                // "--index=" gives an empty value here, which set() refuses.
                value = argument.substr(equals + 1);
            } else if (!option->argument.empty()) {
                if (at + 1 >= arguments.size()) {
                    parsed.error = needs(argument, *option);
                    return parsed;
                }
                // The next argument is taken whatever it looks like: "--name -r" filters on "-r"
                // and does not turn on --recursive. Advancing `at` keeps it from being read again
                // as an operand.
                value = arguments[++at];
            }
            if (!set(options, *option, value)) {
                parsed.error = badValue("--" + std::string(name));
                return parsed;
            }
        } else {
            // Bounded by the argument's length; an option that takes a value
            // takes the rest of the argument or the next one and ends it.
            for (std::size_t i = 1; i < argument.size(); ++i) {
                const OptionHelp* option = findShort(argument[i]);
                if (option == nullptr) {
                    parsed.error = "unknown option -" + std::string(1, argument[i]);
                    return parsed;
                }
                // Flags may be run together, as in "-rs". set() can fail only for an option that
                // takes a value, so its result is not looked at here.
                if (option->argument.empty()) {
                    set(options, *option, {});
                    continue;
                }
                std::string_view value;
                if (i + 1 < argument.size()) {
                    // In "-rj4" the "j" is at 2 and the value is "4". A "=" is not skipped in this
                    // form: "-j=4" gives "=4", which parseJobs refuses.
                    value = argument.substr(i + 1);
                } else if (at + 1 < arguments.size()) {
                    value = arguments[++at];
                } else {
                    parsed.error = needs("-" + std::string(1, argument[i]), *option);
                    return parsed;
                }
                if (!set(options, *option, value)) {
                    parsed.error = badValue("-" + std::string(1, argument[i]));
                    return parsed;
                }
                break;
            }
        }
    }
    // Help and version need no KEYWORD and no fitting combination, so they leave before those
    // checks; an error met during the scan has already won over them.
    if (options.help || options.version) return parsed;

    // These forms take no KEYWORD, so every operand is a FILE or a DIR. --from is missing here
    // because it answers a search and goes through the other branch.
    if (options.cells || !options.index.empty() || !options.indexFaults.empty()) {
        options.operands = std::move(operands);
        for (const std::string& directory : options.operands) {
            // Only DIRs are held to this; an empty FILE of --cells is let through.
            if (directory.empty() && !options.cells) {
                parsed.error = "an empty DIR names no directory";
                return parsed;
            }
        }
    } else {
        if (operands.empty()) {
            parsed.error = "no KEYWORD given";
            return parsed;
        }
        // The KEYWORD is moved out first and the rest taken from the second operand on; with a
        // KEYWORD alone, the DIRs stay empty.
        options.keyword = std::move(operands.front());
        options.operands.assign(std::make_move_iterator(operands.begin() + 1), std::make_move_iterator(operands.end()));
        for (const std::string& directory : options.operands) {
            // An empty text would become the root directory once the
            // separator is appended: a slip of the shell, not a request to
            // search it all.
            if (directory.empty()) {
                parsed.error = "an empty DIR names no directory";
                return parsed;
            }
        }
    }
    // Has to come after the operands are stored, as checks such as "no DIR given" count them.
    parsed.error = checkForm(options);
    return parsed;
}

}  // namespace sorvanek::app
