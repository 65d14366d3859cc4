# Fails when a source of a library includes a folder of the source root that its layer may not
# use: `#include "folder/..."` with `folder` one of the root's folders and not among the allowed.
# Run by the build before the library compiles, as
#   cmake -DLAYER_FILE=<file> -DSTAMP=<file> -P include_layers.cmake
# where LAYER_FILE sets LIBRARY (its name), FOLDER (its own folder), ALLOWED (the folders it may
# include), SOURCE_ROOT and SOURCES (absolute paths). STAMP is touched when every include is allowed.
cmake_minimum_required(VERSION 3.25)
include(${LAYER_FILE})

set(refused "")
foreach(source IN LISTS SOURCES)
  if(NOT EXISTS ${source})
    continue() # made by the build (moc), never written by hand
  endif()
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  file(RELATIVE_PATH shown ${SOURCE_ROOT} ${source})
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" included "${line}")
    string(REGEX REPLACE "/.*$" "" folder "${included}")
    if(IS_DIRECTORY ${SOURCE_ROOT}/${folder} AND NOT folder IN_LIST ALLOWED)
      string(APPEND refused "\n  ${shown} includes \"${included}\"")
    endif()
  endforeach()
endforeach()

if(refused)
  list(JOIN ALLOWED "/, " allowed)
  message(FATAL_ERROR "${LIBRARY}: an include runs against the layers:${refused}\n"
    "${FOLDER}/ may include only ${allowed}/ (the layers are set in the top CMakeLists.txt; "
    "a call to a window above goes through platform/window_calls.h).")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
