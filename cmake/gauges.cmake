# add_gauge(SOURCES <src>... [RC <extra.rc>...])
# add_gauge(TARGET <target> DELIVERABLE <name> SOURCES <src>...)   a test's own module, without art
#
# Called from a gauge's folder, which the top CMakeLists.txt enters for each line of gauges.list
# with GAUGE_FOLDER, GAUGE_TARGET and GAUGE_DELIVERABLE set from that line.
# Every gauge is registered in the global property GAUGES_REGISTERED (the module checks walk it).
# Builds one gauge module <deliverable>.gau into ${CMAKE_BINARY_DIR}/gauges. Its bitmaps are drawn
# at build time by artgen (the panel named like the folder): compiled into the DLL's resources on
# Windows, and left beside the module in gauges/art/<deliverable>/ for the native host.
set(GAUGES_OUT_DIR ${CMAKE_BINARY_DIR}/gauges)
# The test copies of modules (add_gauge_faults), apart from what ships.
set(GAUGES_FAULTS_OUT_DIR ${CMAKE_BINARY_DIR}/tests/faults)

# The platform library a target links (platform/CMakeLists.txt). In the win32 build it names the
# variant for the target finally linked, and a module links it in place, not through the
# gauges_platform interface, so that its link line, and with it the shipped file, stays as it was.
if(GAUGES_WIN32)
  set(GAUGES_PLATFORM
    $<IF:$<BOOL:$<TARGET_PROPERTY:GAUGES_FAULTS>>,gauges_platform_faults,gauges_platform_shipped>)
else()
  set(GAUGES_PLATFORM gauges_platform)
endif()

function(gauge_art_dir out deliverable)
  set(${out} ${GAUGES_OUT_DIR}/art/${deliverable} PARENT_SCOPE)
endfunction()

function(add_gauge)
  cmake_parse_arguments(G "" "TARGET;DELIVERABLE" "SOURCES;RC" ${ARGN})
  if(G_TARGET)
    set(target ${G_TARGET})  # a test's own module: no art
  else()
    set(target ${GAUGE_TARGET})
    set(G_DELIVERABLE ${GAUGE_DELIVERABLE})
    set(G_ART ${GAUGE_FOLDER})
  endif()
  gauge_art_dir(art_dir ${G_DELIVERABLE})
  add_library(${target} SHARED ${G_SOURCES})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${G_DELIVERABLE} PREFIX "" SUFFIX ".gau"
    LIBRARY_OUTPUT_DIRECTORY ${GAUGES_OUT_DIR}
    RUNTIME_OUTPUT_DIRECTORY ${GAUGES_OUT_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE frame ${GAUGES_PLATFORM} gauges_module)
  set_property(GLOBAL APPEND PROPERTY GAUGES_REGISTERED ${target})
  if(GAUGES_WIN32)
    target_sources(${target} PRIVATE ${G_RC} ${PROJECT_SOURCE_DIR}/frame/exports.def)
    if(NOT G_RC)
      # A module without a resource file of its own gets the project's version.
      set(GAUGE_FILE ${G_DELIVERABLE})
      configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc @ONLY)
      target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    endif()
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  else()
    target_link_options(${target} PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/frame/exports.map)
    # clang leaves its sanitizer runtimes to the executable, so a sanitized module has undefined
    # symbols until it is loaded; every other build proves the module complete on its own.
    if(NOT (GAUGES_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
      target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/frame/exports.map)
  endif()
  if(NOT G_ART)
    return()
  endif()
  add_custom_command(
    OUTPUT ${art_dir}/bitmaps.rc
    COMMAND ${CMAKE_COMMAND} -E make_directory ${art_dir}
    COMMAND ${GAUGES_ARTGEN} ${G_ART} ${art_dir}
    DEPENDS ${GAUGES_ARTGEN_TARGET}
    COMMENT "Drawing the ${G_ART} bitmaps"
    VERBATIM)
  add_custom_target(${target}_art DEPENDS ${art_dir}/bitmaps.rc)

  add_dependencies(${target} ${target}_art)
  if(GAUGES_WIN32)
    # The generated bitmaps become the DLL's resources.
    set_source_files_properties(${art_dir}/bitmaps.rc PROPERTIES GENERATED TRUE
      COMPILE_OPTIONS "--include-dir=${art_dir}")
    target_sources(${target} PRIVATE ${art_dir}/bitmaps.rc)
    set_target_properties(${target} PROPERTIES GAUGE_ART_DIR ${art_dir})
  endif()
endfunction()

# add_gauge_faults(<gauge target>)
# In the win32 build, a test copy of a gauge module: the same sources, resources and libraries,
# with the faults variant of the platform layer (platform/win32/faults.h), as
# tests/faults/<deliverable>_faults.gau; nothing of it goes into gauges/. Call it after the gauge's
# own CMakeLists.txt has added all its libraries. On Linux every module already shares the
# substitute's faults, so there is no copy: tests load the gauge itself (tests/support/gauges.h).
function(add_gauge_faults gauge)
  if(NOT GAUGES_WIN32)
    return()
  endif()
  set(variant ${gauge}_faults)
  get_target_property(dir ${gauge} SOURCE_DIR)
  get_target_property(given ${gauge} SOURCES)
  set(sources "")
  foreach(s IN LISTS given)
    if(IS_ABSOLUTE "${s}")
      list(APPEND sources ${s})
    else()
      list(APPEND sources ${dir}/${s})
    endif()
  endforeach()
  # Source file properties belong to a folder: the generated bitmaps are declared again here.
  get_target_property(art_dir ${gauge} GAUGE_ART_DIR)
  if(art_dir)
    set_source_files_properties(${art_dir}/bitmaps.rc PROPERTIES GENERATED TRUE
      COMPILE_OPTIONS "--include-dir=${art_dir}")
  endif()
  get_target_property(deliverable ${gauge} OUTPUT_NAME)
  get_target_property(libs ${gauge} LINK_LIBRARIES)
  get_target_property(options ${gauge} LINK_OPTIONS)
  add_library(${variant} SHARED ${sources})
  set_target_properties(${variant} PROPERTIES
    OUTPUT_NAME ${deliverable}_faults PREFIX "" SUFFIX ".gau"
    RUNTIME_OUTPUT_DIRECTORY ${GAUGES_FAULTS_OUT_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    GAUGES_FAULTS ON)
  target_link_libraries(${variant} PRIVATE ${libs})
  target_link_options(${variant} PRIVATE ${options})
  # Its bitmaps and sounds are the gauge's own, made for the gauge.
  add_dependencies(${variant} ${gauge})
  # The copy keeps the module's exports: the table is found by name, not through a symbol.
  add_test(NAME module_symbols.${variant}
    COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:${variant}> -DKIND=pe
            -DOBJDUMP=i686-w64-mingw32-objdump -P ${PROJECT_SOURCE_DIR}/tests/pe/check_module.cmake)
endfunction()

# gauge_test(<target> SOURCES <src>... [LIBS <lib>...])
# A GoogleTest executable of ours, run natively or under Wine.
function(gauge_test target)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock gauges_warnings gauges_fp)
  target_compile_definitions(${target} PRIVATE
    GAUGES_DIR="${GAUGES_HOST_DIR}" TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}/tests")
  if(GAUGES_WIN32)
    target_link_options(${target} PRIVATE -static)
    # The platform layer whose calls the test can make fail, shared with the modules' test copies.
    set_target_properties(${target} PROPERTIES GAUGES_FAULTS ON)
    target_compile_definitions(${target} PRIVATE GAUGES_FAULTS_DIR="Z:${GAUGES_FAULTS_OUT_DIR}")
  endif()
  if(GAUGES_WIN32 AND NOT GAUGES_RUN_WINE)
    # Built, but nothing here can run it: one visible skip instead of a silent gap.
    add_test(NAME ${target}.under_wine COMMAND ${CMAKE_COMMAND} -E echo
      "skipped: Wine cannot run 32-bit programs on this machine")
    set_tests_properties(${target}.under_wine PROPERTIES SKIP_REGULAR_EXPRESSION "skipped:")
    return()
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "WINEDEBUG=-all" DISCOVERY_TIMEOUT 120)
endfunction()

# Whether the Windows test programs can run here. Wine needs a kernel that runs 32-bit programs;
# some machines (virtual machines without 32-bit support) have none.
if(GAUGES_WIN32 AND NOT DEFINED GAUGES_RUN_WINE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env WINEDEBUG=-all wine cmd /c exit
    RESULT_VARIABLE _wine_rc OUTPUT_QUIET ERROR_QUIET TIMEOUT 180)
  if(_wine_rc EQUAL 0)
    set(GAUGES_RUN_WINE ON CACHE BOOL "Run the Windows test programs under Wine")
  else()
    set(GAUGES_RUN_WINE OFF CACHE BOOL "Run the Windows test programs under Wine")
    message(WARNING "Wine cannot run 32-bit programs here (${_wine_rc}): the win32 tests are built, not run")
  endif()
endif()

# The gauges folder as the test programs see it: a Windows path under Wine.
if(GAUGES_WIN32)
  set(GAUGES_HOST_DIR "Z:${GAUGES_OUT_DIR}")
else()
  set(GAUGES_HOST_DIR "${GAUGES_OUT_DIR}")
endif()

# The art tool runs at build time, so it is built for the build machine: in the cross build a
# second, native build of art/ makes it (no Wine needed to build the Windows modules).
if(GAUGES_WIN32)
  include(ExternalProject)
  set(_artgen_dir ${CMAKE_BINARY_DIR}/artgen-host)
  ExternalProject_Add(artgen_host
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/art
    BINARY_DIR ${_artgen_dir}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=cc -DCMAKE_CXX_COMPILER=c++
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${_artgen_dir}/artgen)
  set(GAUGES_ARTGEN ${_artgen_dir}/artgen)
  set(GAUGES_ARTGEN_TARGET artgen_host)
else()
  set(GAUGES_ARTGEN $<TARGET_FILE:artgen>)
  set(GAUGES_ARTGEN_TARGET artgen)
endif()

# gauge_layout_sounds(<out> <layout.h>)
# The sound file names a gauge's layout header declares (`inline constexpr char k...Sound[] =
# "<name>";`), so the build lists the files the module asks for without writing them again.
function(gauge_layout_sounds out header)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  file(STRINGS ${header} lines REGEX "^inline constexpr char k[A-Za-z]*Sound\\[\\] = \"[^\"]+\";")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE ".*= \"([^\"]+)\";.*" "\\1" name "${line}")
    list(APPEND names ${name})
  endforeach()
  if(NOT names)
    message(FATAL_ERROR "${header} declares no sound file")
  endif()
  set(${out} ${names} PARENT_SCOPE)
endfunction()
