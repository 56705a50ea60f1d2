#pragma once

#include <string>
#include <string_view>

#include "search/search_events.h"

namespace sorvanek::app {

// The command line speaks the user's language: its texts are written in
// English and looked up in the message catalogs of the user's locale
// (gettext, the "sorvanek" domain). Windows has no catalogs: there the
// window's own texts are said as they stand when the user's display
// language is Simplified Chinese, and English otherwise.

// Takes the language from the environment (LC_ALL, LC_MESSAGES, LANG,
// LANGUAGE). Only the messages follow it: numbers and texts are written
// the same whatever the locale. Called once, before anything is said.
void speakUserLanguage();

// `english` in the user's language, or `english` itself when there is no
// translation.
const char* spoken(const char* english);

// Whether the window's texts are said as they stand, without a catalog.
bool windowTextsAsTheyStand();

// Why the search run would not begin, as the command line says it.
std::string spokenRefusal(search::Refusal reason);
// The status line while the workbook at `path` is examined.
std::string spokenExamining(std::string_view path);

}  // namespace sorvanek::app
