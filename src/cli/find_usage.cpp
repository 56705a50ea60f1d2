/*
 * Joins the version line at compile time from the SORVANEK_VERSION literal.
 */
#include "find_usage.h"

namespace sorvanek::app {

std::string_view versionText() { return "sorvanek-find " SORVANEK_VERSION "\n"; }

}  // namespace sorvanek::app
