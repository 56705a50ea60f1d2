# Warnings apply to the project's own targets. They are errors only where
# the project's own scripts ask for it (SORVANEK_WERROR): a packager's
# compiler and flags may warn about things this project's do not, and that
# must not stop the build.
option(SORVANEK_WERROR "Treat the project's warnings as errors" OFF)
add_library(sorvanek_warnings INTERFACE)
if(MSVC)
  target_compile_options(sorvanek_warnings INTERFACE /W4 $<$<BOOL:${SORVANEK_WERROR}>:/WX>)
else()
  target_compile_options(sorvanek_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wimplicit-fallthrough $<$<BOOL:${SORVANEK_WERROR}>:-Werror>)
endif()
