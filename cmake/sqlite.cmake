# SQLite compiled from the amalgamation that scripts/setup.sh fetches (or any folder given as
# HALVEXA_SQLITE_DIR). Built optimised and unsanitised in every configuration: it is not ours.
if(NOT EXISTS "${HALVEXA_SQLITE_DIR}/sqlite3.c" OR NOT EXISTS "${HALVEXA_SQLITE_DIR}/sqlite3.h")
  message(FATAL_ERROR "sqlite3.c and sqlite3.h not found in ${HALVEXA_SQLITE_DIR}: run scripts/setup.sh "
                      "or pass -DHALVEXA_SQLITE_DIR=<folder holding them>")
endif()

add_library(hx_sqlite STATIC "${HALVEXA_SQLITE_DIR}/sqlite3.c")
target_include_directories(hx_sqlite SYSTEM PUBLIC "${HALVEXA_SQLITE_DIR}")
target_compile_definitions(hx_sqlite PRIVATE
  SQLITE_THREADSAFE=1
  SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DQS=0
  SQLITE_DEFAULT_MEMSTATUS=0
  SQLITE_LIKE_DOESNT_MATCH_BLOBS
  SQLITE_OMIT_DEPRECATED
  SQLITE_OMIT_SHARED_CACHE
  SQLITE_USE_ALLOCA)
target_compile_definitions(hx_sqlite PUBLIC SQLITE_OMIT_LOAD_EXTENSION)
if(MSVC)
  target_compile_options(hx_sqlite PRIVATE /O2 /W0)
else()
  target_compile_options(hx_sqlite PRIVATE -O2 -w)
  if(NOT WIN32)
    find_package(Threads REQUIRED)
    target_link_libraries(hx_sqlite PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
  endif()
endif()
