# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads,
# which std::thread and std::mutex need):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUADRELLE_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUADRELLE_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUADRELLE_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUADRELLE_MINGW_PREFIX}-windres)

# Libraries and headers come only from the MinGW sysroot (and from prefixes
# named in CMAKE_PREFIX_PATH, such as a cross-built Qt); programs such as
# moc run from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${QUADRELLE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests of a cross build run under wine, through a script that tries a
# program again when wine failed to start it at all.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
