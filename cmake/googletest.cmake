# SPDX-License-Identifier: GPL-3.0-or-later
# GoogleTest: the system's, or built here from a source tree such as
# Debian's /usr/src/googletest when QUADRELLE_GTEST_SOURCE names one (a
# cross build has no GoogleTest for its target system otherwise).
set(QUADRELLE_GTEST_SOURCE "" CACHE PATH "GoogleTest source tree to build instead of the installed GoogleTest")
if(QUADRELLE_GTEST_SOURCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QUADRELLE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
    # GoogleTest catches exceptions; under emscripten with WebAssembly's own
    # (as date/tz has them there, calendar/CMakeLists.txt), which every
    # object of a test program must share.
    if(EMSCRIPTEN)
      target_compile_options(${lib} PRIVATE -fwasm-exceptions)
      target_link_options(${lib} INTERFACE -fwasm-exceptions)
    endif()
  endforeach()
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)
