# SPDX-License-Identifier: GPL-3.0-or-later
# SQLite: the system's, or built here from an amalgamation (sqlite3.c and
# sqlite3.h) in the folder QUADRELLE_SQLITE_SOURCE names: a cross build has
# no SQLite for its target system otherwise (scripts/test_ports.sh fetches
# one).
set(QUADRELLE_SQLITE_SOURCE "" CACHE PATH "Folder of an SQLite amalgamation to build instead of the installed SQLite")
if(QUADRELLE_SQLITE_SOURCE)
  add_library(qd_sqlite3 STATIC ${QUADRELLE_SQLITE_SOURCE}/sqlite3.c)
  target_include_directories(qd_sqlite3 SYSTEM PUBLIC ${QUADRELLE_SQLITE_SOURCE})
  # Safe from many threads (each with its own connection); no loadable
  # extensions, which nothing here uses.
  target_compile_definitions(qd_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
  target_compile_options(qd_sqlite3 PRIVATE -w)
  add_library(SQLite::SQLite3 ALIAS qd_sqlite3)
else()
  find_package(SQLite3 REQUIRED)
endif()
