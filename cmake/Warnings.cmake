# Warnings apply to the project's own targets; -Werror keeps the build clean.
add_library(sorvanek_warnings INTERFACE)
if(MSVC)
  target_compile_options(sorvanek_warnings INTERFACE /W4 /WX)
else()
  target_compile_options(sorvanek_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wimplicit-fallthrough -Werror)
endif()
