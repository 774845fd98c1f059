# Toolchain for a cross build for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64-posix: the POSIX thread model, whose C++ library has
# std::thread and std::mutex). CTest runs the programs under Wine, in a Wine
# prefix of the build's own (<build>/wine), so a build never touches the
# user's ~/.wine. Use:
#   cmake --preset windows-cross   (or --toolchain cmake/Windows-MinGW-w64.cmake)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZORVIK_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZORVIK_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZORVIK_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZORVIK_MINGW_TRIPLET}-windres)

# Libraries, headers and CMake packages come from the MinGW tree only, never
# from the build machine's /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${ZORVIK_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each program carries the C++ runtime and the thread library, so that it runs
# without MinGW's DLLs beside it, on Windows as under Wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Without Wine the programs still build, but cannot be tested here. No
# display and no questions: Wine's Mono and Gecko installers stay off, and so
# does its debug chatter.
find_program(ZORVIK_WINE wine)
if(ZORVIK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all
                                    WINEDLLOVERRIDES=mscoree,mshtml= ${ZORVIK_WINE})
endif()
