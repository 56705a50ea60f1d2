# Locales for tests, made with the build machine's localedef into the build
# tree and handed to programs by LOCPATH, so that the machine's own locales
# are neither needed nor touched.
#
#   sorvanek_test_locales(<target> <directory> <locale>...)
#
# adds <target>, which makes each <locale> (zh_CN, de_DE, ...) as
# <directory>/<locale>.UTF-8.
function(sorvanek_test_locales target directory)
  find_program(SORVANEK_LOCALEDEF localedef REQUIRED)
  set(made)
  foreach(locale ${ARGN})
    set(marker ${directory}/${locale}.UTF-8/LC_MESSAGES/SYS_LC_MESSAGES)
    add_custom_command(OUTPUT ${marker}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
      COMMAND ${SORVANEK_LOCALEDEF} -i ${locale} -f UTF-8 ${directory}/${locale}.UTF-8
      VERBATIM)
    list(APPEND made ${marker})
  endforeach()
  add_custom_target(${target} DEPENDS ${made})
endfunction()
