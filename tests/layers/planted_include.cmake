# Plants one include at a time at the head of the includes of a scratch copy of a folder's first
# file and runs the layers' check on that copy with the folder's own layer, as the build runs it:
# an include of a folder above or beside is refused with the file and the include named; one of a
# folder below, or of the folder itself, passes.
cmake_minimum_required(VERSION 3.25)

# folder | include planted | what the check does
set(cases
  "files|editor/editor.h|refuses"
  "files|playback/form1.h|refuses"
  "editor|show/mode_switch.h|refuses"
  "about|editor/help.h|refuses"
  "show|playback/form1.h|refuses"
  "show|about/about.h|refuses"
  "platform|files/show_history.h|refuses"
  "core|platform/window_calls.h|refuses"
  "store|core/context.h|refuses"
  "engine|store/show_file.h|refuses"
  "playback|tests/support/window_tests.h|refuses"
  "playback|tools/common/tool_output.h|refuses"
  "files|platform/window_calls.h|passes"
  "editor|files/show_history.h|passes"
  "show|editor/editor.h|passes"
  "playback|about/about.h|passes"
  "core|engine/globals.h|passes"
  "about|about/frm_cmp.h|passes")

set(failed "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 folder)
  list(GET parts 1 planted)
  list(GET parts 2 expected)
  set(name "${folder}/ including ${planted}")

  unset(SOURCES)
  include(${LAYERS}/${folder}.cmake)
  list(FILTER SOURCES INCLUDE REGEX "\\.cpp$")
  list(GET SOURCES 0 original)
  get_filename_component(file_name ${original} NAME)
  set(copy ${SCRATCH}/${folder}/${file_name})
  file(READ ${original} text)
  string(FIND "${text}" "#include" at)
  if(at LESS 0)
    list(APPEND failed "${name}: ${original} has no include to plant beside")
    continue()
  endif()
  string(SUBSTRING "${text}" 0 ${at} head)
  string(SUBSTRING "${text}" ${at} -1 tail)
  file(WRITE ${copy} "${head}#include \"${planted}\"\n${tail}")

  set(layer ${SCRATCH}/${folder}.cmake)
  file(WRITE ${layer} "set(LIBRARY ${LIBRARY})\nset(FOLDER ${FOLDER})\nset(ALLOWED ${ALLOWED})\n"
                      "set(SOURCE_ROOT \"${SOURCE_ROOT}\")\nset(SOURCES \"${copy}\")\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DLAYER_FILE=${layer} -P ${CHECK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "refuses")
    string(FIND "${err}" "includes \"${planted}\"" named)
    string(FIND "${err}" "${LIBRARY}" library_named)
    if(status EQUAL 0 OR named LESS 0 OR library_named LESS 0)
      list(APPEND failed "${name}: not refused with the include and ${LIBRARY} named (status ${status}): ${err}")
    endif()
  elseif(NOT status EQUAL 0)
    list(APPEND failed "${name}: refused, though it may: ${err}")
  endif()
endforeach()

if(failed)
  list(JOIN failed "\n" shown)
  message(FATAL_ERROR "${shown}")
endif()
list(LENGTH cases count)
message(STATUS "${count} planted includes checked")
