# Helpers that give every target the shape it has on Windows.

# Programs and libraries find the libraries they link against in their own folder, then
# the platform's (build/lib), and nowhere else: copied into a machine's installation
# folder they load the product's libraries from there, never the build's.
set(QW_RUN_PATH "$ORIGIN;${CMAKE_BINARY_DIR}/lib")

# A product or outside library: a shared object named as on Windows ("AQWTrace.dll").
function(qw_library name file_name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME "${file_name}" SUFFIX ""
    BUILD_WITH_INSTALL_RPATH TRUE INSTALL_RPATH "${QW_RUN_PATH}")
  target_link_libraries(${name} PRIVATE qwplatform)
endfunction()

# A program named as on Windows ("AQWMain.exe").
function(qw_program name file_name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME "${file_name}"
    BUILD_WITH_INSTALL_RPATH TRUE INSTALL_RPATH "${QW_RUN_PATH}")
  target_link_libraries(${name} PRIVATE qwplatform qwprogramstart)
endfunction()

# One test executable; each test case runs in a process of its own.
function(qw_test name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE qwplatform qwtestsupport GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QW_BIN=${CMAKE_BINARY_DIR}/bin")
endfunction()

# A benchmark; never part of the test run.
function(qw_bench name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE qwplatform qwtestsupport qwbenchmain benchmark::benchmark)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)
