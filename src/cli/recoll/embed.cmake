# Writes a header that holds the recoll configuration files as string
# constants, so that --recoll-config writes the very files that are installed.
# Run with -DSOURCE_DIR=... -DOUTPUT=...
set(names recoll.conf.in mimemap mimeconf.in fields)
set(constants kRecollConf kMimeMap kMimeConf kFields)
set(text "#pragma once\n// Generated from the files in src/cli/recoll.\n#include <string_view>\nnamespace sorvanek::app {\n")
foreach(name constant IN ZIP_LISTS names constants)
  file(READ ${SOURCE_DIR}/${name} content)
  string(APPEND text "inline constexpr std::string_view ${constant} = R\"sorvanek(${content})sorvanek\";\n")
endforeach()
string(APPEND text "}  // namespace sorvanek::app\n")
file(WRITE ${OUTPUT}.tmp "${text}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
