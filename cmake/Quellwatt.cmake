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
# qw_test(name [PLATFORM layer] sources...): a platform layer's tests link that layer
# (and what it depends on) instead of the whole platform.
function(qw_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PLATFORM" "")
  if(NOT arg_PLATFORM)
    set(arg_PLATFORM qwplatform)
  endif()
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${arg_PLATFORM} qwtestsupport GTest::gtest GTest::gmock
    GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QW_BIN=${CMAKE_BINARY_DIR}/bin")
endfunction()

# A benchmark; never part of the test run. qw_bench(name [PLATFORM layer] sources...) as qw_test.
function(qw_bench name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PLATFORM" "")
  if(NOT arg_PLATFORM)
    set(arg_PLATFORM qwplatform)
  endif()
  add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${arg_PLATFORM} qwtestsupport qwbenchmain
    benchmark::benchmark)
endfunction()

# An include root that holds one folder of the tree and nothing else: a folder in the build
# tree with a link to the source folder under the same path ("desktop/client"). A target that
# uses the root includes "desktop/client/X.h" as before but finds no other folder's headers.
# qw_include_root(out_variable base folder): `folder` relative to `base`.
function(qw_include_root out base folder)
  string(REPLACE "/" "_" root_name ${folder})
  set(root ${CMAKE_BINARY_DIR}/include/${root_name})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${base}/${folder} ${root}/${folder} SYMBOLIC)
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# A layer of the platform (platform/Layers.cmake gives their order): a shared library in
# build/lib made of the .cpp files of FOLDER (below the current source folder).
#   qw_layer(target FOLDER folder [DEPENDS layer...] [PRIVATE library...])
# Its headers are reachable only through its include root, so a target that does not depend
# on the layer cannot include them; the library is linked with -z defs, so a call into a
# layer it does not depend on (through a win32 declaration, which every layer sees) fails the
# link. DEPENDS are public: a layer's headers may include those of the layers it names.
function(qw_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FOLDER" "DEPENDS;PRIVATE")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${arg_FOLDER}/*.cpp)
  add_library(${name} SHARED ${sources})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
  qw_include_root(root ${CMAKE_CURRENT_SOURCE_DIR} ${arg_FOLDER})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC qwwin32 ${arg_DEPENDS} PRIVATE ${arg_PRIVATE})
  target_link_options(${name} PRIVATE LINKER:-z,defs)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)
