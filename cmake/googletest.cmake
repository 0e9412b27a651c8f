# GoogleTest from Debian's source package (/usr/src/googletest), built with the current
# toolchain so that the same tests run natively and, cross-compiled, under Wine.
set(HALVEXA_GTEST_DIR "/usr/src/googletest" CACHE PATH "GoogleTest source folder")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory("${HALVEXA_GTEST_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)

# One executable per test folder, one CTest entry per executable: starting a Wine process
# costs far more than a test case does. DESKTOP marks a program that shows windows and moves the
# focus: activation and focus are the desktop's, so two such programs running side by side take
# them from each other, and CTest runs them one at a time. HKLM marks a program that changes
# HKEY_LOCAL_MACHINE or compares walks of all of it: a key one makes there while another walks
# it is a difference the walk did not cause, so those run one at a time too.
function(hx_add_test name)
  cmake_parse_arguments(ARG "DESKTOP;HKLM" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} hx_test_support GTest::gmock GTest::gtest hx_options)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES TIMEOUT 900)
  set(locks "")
  if(ARG_DESKTOP)
    list(APPEND locks desktop)
  endif()
  if(ARG_HKLM)
    list(APPEND locks hklm)
  endif()
  if(locks)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
endfunction()
