#include <libintl.h>

#include <clocale>
#include <filesystem>
#include <string>

#include "find_program_path.h"
#include "find_spoken_text.h"

namespace sorvanek::app {

namespace {

constexpr const char* kDomain = "sorvanek";

// The catalogs lie beside the program's installation, in
// PREFIX/share/locale for PREFIX/bin/sorvanek-find: so an installation
// under any prefix, and the build tree (which lays its catalogs out the
// same way), find their own. The configured directory when the program
// cannot tell where it is.
std::string catalogDirectory() {
    const std::filesystem::path program = programPath();
    if (!program.is_absolute()) return SORVANEK_LOCALEDIR;
    return (program.parent_path().parent_path() / "share" / "locale").string();
}

}  // namespace

void speakUserLanguage() {
    std::setlocale(LC_MESSAGES, "");
    const std::string directory = catalogDirectory();
    bindtextdomain(kDomain, directory.c_str());
    // Everything else the program writes is UTF-8, whatever the locale's
    // character set. The system's reasons (strerror) come from the C
    // library's catalog, which would otherwise be converted to the character
    // type's set, left as C: question marks for every character not ASCII.
    bind_textdomain_codeset(kDomain, "UTF-8");
    bind_textdomain_codeset("libc", "UTF-8");
}

const char* spoken(const char* english) { return dgettext(kDomain, english); }

// The catalog of the user's language says them.
bool windowTextsAsTheyStand() { return false; }

}  // namespace sorvanek::app
