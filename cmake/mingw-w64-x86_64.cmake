# Cross build for 64-bit Windows with Debian's mingw-w64, tested under wine.
#   cmake -S . -B build/windows -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: std::thread and std::mutex need it with GCC 12.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Self-contained executables: no libgcc, libstdc++ or winpthread DLL to find
# beside them, under wine or on a user's machine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian ships GoogleTest for the build machine only; the cross build
# compiles it from its sources.
set(SORVANEK_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for a build without its binaries")

# Debian's wine comes without the preloader that keeps the fixed addresses
# a Windows process needs clear of the Linux loader's own mappings. With
# address randomization one of them is now and then taken, and the program
# (or one it starts) dies before main ("failed to map the shared user
# data"): a test failing with no output, more often under load. Each
# program therefore starts with randomization off (the setting passes on to
# the programs it starts), where the system allows that; a container may not.
execute_process(COMMAND setarch -R true RESULT_VARIABLE sorvanek_setarch OUTPUT_QUIET ERROR_QUIET)
if(sorvanek_setarch EQUAL 0)
  set(sorvanek_wine setarch -R wine)
else()
  set(sorvanek_wine wine)
endif()

# CTest (and test discovery) runs every test program under wine, in a wine
# prefix of this build's own so that no user's or earlier run's state leaks
# in. mscoree and mshtml are disabled so a first start never asks to
# install Mono or Gecko; WINEDEBUG=-all keeps wine's own chatter out of the
# programs' stderr, which tests read.
set(CMAKE_CROSSCOMPILING_EMULATOR
  ${CMAKE_COMMAND} -E env
  WINEPREFIX=${CMAKE_BINARY_DIR}/wine
  WINEDEBUG=-all
  WINEDLLOVERRIDES=mscoree,mshtml=
  ${sorvanek_wine})
