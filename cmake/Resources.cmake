# Resources as a Windows developer writes them: one .rc script per module, compiled by
# windres into the .res format and embedded in the module (tools/resources/ResEmbed.cpp).
#
#   qw_resources(target Script.rc)
#
# The script names its artwork as files ("AQWMain.ico", "Arrow.cur", "Strip.bmp"); each is
# drawn in the res/ folder beside the script as an SVG of the same name (res/AQWMain.svg)
# and rendered at build time by tools/resources/ArtPack.cpp. The script may include
# headers from its own folder and the rc-safe ones of platform/include/win32 (winresrc.h).

find_program(QW_WINDRES x86_64-w64-mingw32-windres REQUIRED)
find_program(QW_RSVG_CONVERT rsvg-convert REQUIRED)
find_package(PNG REQUIRED)

set(QW_RESOURCE_TOOLS ${CMAKE_CURRENT_LIST_DIR}/../tools/resources)
add_executable(qwartpack ${QW_RESOURCE_TOOLS}/ArtPack.cpp ${QW_RESOURCE_TOOLS}/ArtFiles.cpp
  ${QW_RESOURCE_TOOLS}/SvgRender.cpp)
target_link_libraries(qwartpack PRIVATE PNG::PNG)
add_executable(qwresembed ${QW_RESOURCE_TOOLS}/ResEmbed.cpp)
set_target_properties(qwartpack qwresembed PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

function(qw_resources target script)
  get_filename_component(script ${script} ABSOLUTE)
  get_filename_component(script_dir ${script} DIRECTORY)
  get_filename_component(script_name ${script} NAME_WE)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}.resources)
  file(MAKE_DIRECTORY ${out_dir})
  # The artwork the script names: re-read when the script changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  file(STRINGS ${script} art_lines REGEX "\"[^\"]+\\.(ico|cur|bmp)\"")
  set(art_files)
  foreach(line ${art_lines})
    string(REGEX MATCH "\"([^\"]+\\.(ico|cur|bmp))\"" ignored "${line}")
    set(art ${CMAKE_MATCH_1})
    get_filename_component(art_name ${art} NAME_WE)
    set(drawing ${script_dir}/res/${art_name}.svg)
    if(NOT EXISTS ${drawing})
      message(FATAL_ERROR "${script} names ${art}: draw it as ${drawing}")
    endif()
    if(NOT ${out_dir}/${art} IN_LIST art_files)
      add_custom_command(OUTPUT ${out_dir}/${art}
        COMMAND qwartpack ${drawing} ${out_dir}/${art}
        DEPENDS qwartpack ${drawing}
        COMMENT "Drawing ${art} for ${target}" VERBATIM)
      list(APPEND art_files ${out_dir}/${art})
    endif()
  endforeach()
  set(res ${out_dir}/${script_name}.res)
  add_custom_command(OUTPUT ${res}
    COMMAND ${QW_WINDRES} --preprocessor=cpp
      --preprocessor-arg=-MD --preprocessor-arg=-MF --preprocessor-arg=${res}.d
      --preprocessor-arg=-MT --preprocessor-arg=${res}
      -I ${script_dir} -I ${out_dir} -I ${PROJECT_SOURCE_DIR}/platform/include/win32
      -O res -i ${script} -o ${res}
    DEPENDS ${script} ${art_files}
    DEPFILE ${res}.d
    WORKING_DIRECTORY ${out_dir}
    COMMENT "Compiling the resources of ${target}" VERBATIM)
  add_custom_command(OUTPUT ${out_dir}/${script_name}.res.cpp
    COMMAND qwresembed ${res} ${out_dir}/${script_name}.res.cpp
    DEPENDS qwresembed ${res}
    VERBATIM)
  target_sources(${target} PRIVATE ${out_dir}/${script_name}.res.cpp)
endfunction()
