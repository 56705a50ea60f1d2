/*
 * Holds the fixed texts the program prints about itself: two constants defined here and a version
 * line obtained through a function. The constants are inline, so all files that include this
 * header share one definition of each. They view string literals, which live as long as the
 * program, so a view may be kept or passed on without copying. Each text already ends in a
 * newline, and a writer needs to add none. The version comes from a function so that
 * SORVANEK_VERSION is needed only where that function is defined, and files including this header
 * build without the macro.
 */
#pragma once

#include <string_view>

namespace sorvanek::app {

// What sorvanek-find says of itself. The usage lines follow every mistake
// on the command line; the help explains every option, one line each, and
// the exit statuses. The manual page says the same at length: an option
// added here is added there too.
inline constexpr std::string_view kUsage =
    "usage: sorvanek-find [-r] [-n FILTER] [-j N] [--where|--every] [--json] [-0] [-s] [--] KEYWORD DIR...\n"
    "       sorvanek-find --cells [-H] [--json] [-0] [-s] [--] FILE...\n"
    "       sorvanek-find --index INDEX [--as PREFIX] [-j N] [-s] [--] DIR...\n"
    "       sorvanek-find --from INDEX [-r] [-n FILTER] [--where|--every] [--json] [-0] [-s] [--] KEYWORD DIR...\n"
    "       sorvanek-find --index-faults INDEX\n";

// The compiler joins these adjacent literals into one string, so each line carries its own \n;
// leaving one out would run two lines together. Nothing derives this text from kUsage or from the
// option parser, so a changed option or exit status has to be edited here by hand. Descriptions
// start after 23 characters: "  -r, --recursive" takes 17 and is padded with 6 spaces. An option
// too long for that puts its description on the next line or, as --index-faults does, after two
// spaces. <TAB> is spelled out for the reader and is no tab character.
inline constexpr std::string_view kHelp =
    "Usage: sorvanek-find [OPTION]... [--] KEYWORD DIR...\n"
    "       sorvanek-find --cells FILE...\n"
    "       sorvanek-find --recoll-config CONFDIR DIR...\n"
    "       sorvanek-find --index INDEX DIR...\n"
    "       sorvanek-find --from INDEX [OPTION]... [--] KEYWORD DIR...\n"
    "Lists every workbook in the DIRs that has a cell whose text contains KEYWORD,\n"
    "letter case, width and kana type ignored; or prints the cells of workbooks;\n"
    "or sets recoll up to index them; or keeps an index of them that answers\n"
    "the search as it would answer over the files as they were indexed.\n"
    "\n"
    "Options:\n"
    "  -r, --recursive      search the DIRs' subdirectories too\n"
    "  -n, --name=FILTER    only workbooks whose file name contains FILTER\n"
    "  -j, --jobs=N         read and probe N workbooks at once (default: one per\n"
    "                       processor; 1: one after another); the results come\n"
    "                       in the same order whatever N\n"
    "      --where          each result with its first matching cell, as --cells\n"
    "                       writes cells: PATH<TAB>SHEET<TAB>REF<TAB>TEXT\n"
    "      --every          every matching cell of each result, a line each\n"
    "      --json           one JSON object a line: path, sheet, cell, text\n"
    "  -0, --null           end every record with NUL instead of a newline\n"
    "  -s, --no-messages    say nothing of what could not be read\n"
    "      --cells FILE...  print every cell of the FILEs that holds text, as\n"
    "                       SHEET<TAB>REF<TAB>TEXT (after PATH<TAB> for several)\n"
    "  -H, --with-filename  with --cells, begin every line with PATH<TAB>\n"
    "      --recoll-config CONFDIR DIR...\n"
    "                       write a recoll configuration into CONFDIR that indexes\n"
    "                       the workbooks below the DIRs\n"
    "      --index=INDEX    create or bring up to date the index INDEX (a file,\n"
    "                       SQLite, or a postgresql:// URI) of every workbook\n"
    "                       below the DIRs; only what changed is read again\n"
    "      --as=PREFIX      with --index, keep the paths below the DIR as clients\n"
    "                       see them: under PREFIX\n"
    "      --from=INDEX     answer the search from the index INDEX, reading no\n"
    "                       workbook; a DIR it does not cover is an error\n"
    "      --index-faults=INDEX  list what INDEX could not read whole, and why:\n"
    "                       PATH<TAB>REASON\n"
    "      --recoll-handler\n"
    "                       be recoll's input handler (recoll starts it)\n"
    "  -h, --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "      --               end the options: what follows is KEYWORD and DIRs\n"
    "\n"
    "Options may stand anywhere before \"--\". A DIR or file that cannot be read\n"
    "is named on stderr (\"sorvanek-find: PATH: REASON\"), and so is a workbook\n"
    "that is encrypted or damaged.\n"
    "\n"
    "KEYWORD may be empty when FILTER is not blank: every workbook whose name\n"
    "contains FILTER and that has a cell with text is listed.\n"
    "\n"
    "Exit status:\n"
    "  0    a workbook was found; --cells: every FILE was read whole;\n"
    "       --recoll-config: the configuration was written; --index: the index\n"
    "       was brought up to date; --index-faults: it was listed\n"
    "  1    no workbook was found; --cells: a FILE could not be read whole\n"
    "  2    the command line or the search was refused, a DIR or file could not\n"
    "       be read, or the output could not be written; --recoll-config:\n"
    "       nothing or not all was written; --index, --from: the index could\n"
    "       not be opened or written, or does not cover a DIR\n"
    "  130  stopped by Ctrl-C\n"
    "\n"
    "The manual page sorvanek-find(1) says more.\n";

// "sorvanek-find VERSION": the project's version.
std::string_view versionText();

}  // namespace sorvanek::app
