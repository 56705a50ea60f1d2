// Reading sorvanek-find's arguments: options anywhere before "--", both
// forms, and the usage errors.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "find_options.h"

namespace sorvanek::app {
namespace {

// One row of the table: a command line and the summary that describe() must give for it. The name
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct ArgumentsCase {
    const char* name;
    // The views point into string literals, which live as long as the program, so the stored rows
    // stay valid.
    std::vector<std::string_view> arguments;
    // What the options came to, written short: r n=FILTER where every json
    // null cells H s help, then "|" and the keyword and operands, or the
    // usage error after "error: ".
    std::string read;
};

// Flattens the whole result into one string, so that a single comparison also catches an option
// that was set without being asked for.
std::string describe(const ParsedArguments& parsed) {
    if (parsed.error) return "error: " + *parsed.error;
    const FindOptions& o = parsed.options;
    std::string text;
    const auto flag = [&](bool on, const char* name) {
        if (on) text += std::string(name) + " ";
    };
    // The order here is fixed and does not follow the command line: "--cells -H --json" is written
    // "json cells H".
    flag(o.recursive, "r");
    if (!o.nameFilter.empty()) text += "n=" + o.nameFilter + " ";
    flag(o.where, "where");
    flag(o.every, "every");
    flag(o.json, "json");
    flag(o.null, "null");
    flag(o.cells, "cells");
    flag(o.withFilename, "H");
    flag(o.noMessages, "s");
    flag(o.help, "help");
    text += "|";
    // The brackets make an empty keyword visible as "[]". With --cells or help no keyword is
    // expected, so it is left out of the summary.
    if (!o.cells && !o.help) text += " [" + o.keyword + "]";
    for (const std::string& operand : o.operands) text += " " + operand;
    return text;
}

class Arguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(Arguments, AreReadAsGnuToolsReadThem) {
    EXPECT_EQ(describe(parseArguments(GetParam().arguments)), GetParam().read);
}

// The rows also pin down how a value is found. In "-rsn filter" the n ends the bundle and takes
// the next argument, while "-rnFILTER" takes the rest of its own. "--name=a=b" splits at the first
// equals sign only, and "--name -r" takes "-r" as the filter, not as an option. An unknown option
// before --help is still an error.
INSTANTIATE_TEST_SUITE_P(
    Table, Arguments,
    ::testing::Values(
        ArgumentsCase{"Plain", {"key", "a", "b"}, "| [key] a b"},
        ArgumentsCase{"OptionsAfterTheOperands", {"key", "dir", "-r", "--where"}, "r where | [key] dir"},
        ArgumentsCase{"OptionsBetweenTheOperands", {"key", "-n", "x", "dir", "-0"}, "n=x null | [key] dir"},
        ArgumentsCase{"DoubleDashEndsTheOptions", {"--", "-r", "dir", "--json"}, "| [-r] dir --json"},
        ArgumentsCase{"OptionsBeforeTheDoubleDash", {"key", "-s", "--", "-H"}, "s | [key] -H"},
        ArgumentsCase{"DashAloneIsAnOperand", {"-", "-"}, "| [-] -"},
        ArgumentsCase{"Bundled", {"-rsn", "filter", "key", "d"}, "r n=filter s | [key] d"},
        ArgumentsCase{"BundledValue", {"-rnFILTER", "key", "d"}, "r n=FILTER | [key] d"},
        ArgumentsCase{"LongValue", {"--name=a=b", "key", "d"}, "n=a=b | [key] d"},
        ArgumentsCase{"LongValueNext", {"--name", "-r", "key", "d"}, "n=-r | [key] d"},
        ArgumentsCase{"EveryOutput", {"--every", "--json", "--null", "k", "d"}, "every json null | [k] d"},
        ArgumentsCase{"EmptyKeyword", {"", "d"}, "| [] d"},
        ArgumentsCase{"NoDirectoryIsTheSearchsOwnRefusal", {"key"}, "| [key]"},
        ArgumentsCase{"Cells", {"--cells", "a.xls", "b.xls"}, "cells | a.xls b.xls"},
        ArgumentsCase{"CellsAfterItsFiles", {"a.xls", "--cells", "-H", "--json"}, "json cells H | a.xls"},
        ArgumentsCase{"CellsOfAFileNamedLikeAnOption", {"--cells", "--", "-r.xls"}, "cells | -r.xls"},
        ArgumentsCase{"UnknownOptionBeforeHelp", {"-x", "--help"}, "error: unknown option -x"},
        ArgumentsCase{"HelpAlone", {"key", "--help"}, "help |"},
        ArgumentsCase{"ShortHelp", {"-h"}, "help |"},
        ArgumentsCase{"NoArguments", {}, "error: no KEYWORD given"},
        ArgumentsCase{"UnknownShort", {"key", "d", "-x"}, "error: unknown option -x"},
        ArgumentsCase{"UnknownLong", {"--whereabouts", "k", "d"}, "error: unknown option --whereabouts"},
        ArgumentsCase{"ShortValueMissing", {"key", "-n"}, "error: -n needs a FILTER"},
        ArgumentsCase{"LongValueMissing", {"key", "--name"}, "error: --name needs a FILTER"},
        ArgumentsCase{"ValueOfAFlag", {"--json=yes", "k", "d"}, "error: --json takes no argument"},
        ArgumentsCase{"EmptyDirectory", {"key", ""}, "error: an empty DIR names no directory"},
        ArgumentsCase{"CellsWithoutFiles", {"--cells"}, "error: no FILE given"},
        ArgumentsCase{"CellsRecursive", {"--cells", "-r", "a"}, "error: -r does not go with --cells"},
        ArgumentsCase{"CellsWhere", {"--cells", "--where", "a"}, "error: --where does not go with --cells"},
        ArgumentsCase{"WithFilenameInTheSearch", {"-H", "k", "d"}, "error: -H goes with --cells only"}),
    [](const auto& param) { return std::string(param.param.name); });

// Compares the help text with the option table itself, so an option added to the table but not
// shown in the help fails here.
TEST(Help, ListsEveryOptionOfTheTableOnALineOfItsOwn) {
    const std::string help = helpText();
    for (const OptionHelp& option : optionTable()) {
        std::string names = "--" + std::string(option.longName);
        // A zero short name marks an option that has only its long form; the others are expected
        // as "-n, --name".
        if (option.shortName != '\0') names = std::string("-") + option.shortName + ", " + names;
        // The two leading spaces tie the match to an indented entry, so a mention of the option
        // after a single space in running text does not count.
        const std::size_t at = help.find("  " + names);
        // Has to stop the test, because substr below would throw if it started at npos.
        ASSERT_NE(at, std::string::npos) << names;
        // Cutting at the line's end makes sure that the description stands beside its own option.
        // On a last line without a newline, end is npos and substr simply takes the rest.
        const std::size_t end = help.find('\n', at);
        EXPECT_NE(help.substr(at, end - at).find(option.text), std::string::npos) << names;
    }
}

}  // namespace
}  // namespace sorvanek::app
