# The one list of gauges (gauges.list at the top of the tree), read for the build and written as
# gauge_list.h for the C++ code that walks every gauge (the art, the host):
#
#   #define GAUGE_LIST(GAUGE) GAUGE(folder, target, "deliverable") ...
#
# gauge_list_read() sets GAUGE_FOLDERS, GAUGE_TARGETS and, for each folder f, GAUGE_<f>_TARGET and
# GAUGE_<f>_DELIVERABLE in the caller's scope.
set(GAUGE_LIST_FILE ${CMAKE_CURRENT_LIST_DIR}/../gauges.list)
cmake_path(NORMAL_PATH GAUGE_LIST_FILE)

macro(gauge_list_read)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GAUGE_LIST_FILE})
  file(STRINGS ${GAUGE_LIST_FILE} _gauge_lines REGEX "^[^#]")
  set(GAUGE_FOLDERS "")
  set(GAUGE_TARGETS "")
  foreach(_line IN LISTS _gauge_lines)
    string(REGEX MATCHALL "[^ \t]+" _fields "${_line}")
    list(LENGTH _fields _count)
    if(NOT _count EQUAL 3)
      message(FATAL_ERROR "${GAUGE_LIST_FILE}: expected <folder> <target> <deliverable>: '${_line}'")
    endif()
    list(GET _fields 0 _folder)
    list(GET _fields 1 GAUGE_${_folder}_TARGET)
    list(GET _fields 2 GAUGE_${_folder}_DELIVERABLE)
    list(APPEND GAUGE_FOLDERS ${_folder})
    list(APPEND GAUGE_TARGETS ${GAUGE_${_folder}_TARGET})
  endforeach()
endmacro()

# Writes <dir>/gauge_list.h, and <dir>/gauge_layouts.h, which includes every gauge's layout.h (only
# when their text changes, so nothing rebuilds for nothing).
function(gauge_list_header dir)
  gauge_list_read()
  set(rows "")
  set(includes "")
  foreach(f IN LISTS GAUGE_FOLDERS)
    string(APPEND rows " \\\n  GAUGE(${f}, ${GAUGE_${f}_TARGET}, \"${GAUGE_${f}_DELIVERABLE}\")")
    string(APPEND includes "#include \"${f}/layout.h\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${dir}/gauge_layouts.h @ONLY CONTENT "#pragma once
// Generated from gauges.list by cmake/gauge_list.cmake: every gauge's layout header, whose
// namespace is its folder's name.
${includes}")
  file(CONFIGURE OUTPUT ${dir}/gauge_list.h @ONLY CONTENT "#pragma once
// Generated from gauges.list by cmake/gauge_list.cmake: every gauge, one GAUGE(folder, target,
// \"deliverable file name without .gau\") each, in the list's order.
#define GAUGE_LIST(GAUGE)${rows}
")
endfunction()
