# Platform files are named for the platform they serve: foo_posix.cpp and
# foo_windows.cpp (tests: foo_posix_test.cpp, foo_windows_test.cpp). A file
# without either suffix builds everywhere.
#
#   sorvanek_platform_sources(<variable> <glob>...)
#
# sets <variable> to the files the globs match, less those of the other
# platform than the one being built for.
function(sorvanek_platform_sources variable)
  file(GLOB sources CONFIGURE_DEPENDS ${ARGN})
  if(WIN32)
    set(other posix)
  else()
    set(other windows)
  endif()
  list(FILTER sources EXCLUDE REGEX "_${other}(_test)?\\.cpp$")
  set(${variable} ${sources} PARENT_SCOPE)
endfunction()
