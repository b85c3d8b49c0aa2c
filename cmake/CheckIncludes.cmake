# Checks the include boundaries written by IncludeBoundaries.cmake: every
# #include "folder/file" in a library's folder names one of its own folders
# or one that the library links, and never a driver folder (src/...) from
# outside the driver.  Run with -DROOT=<source tree> -DMAP=<map file>
# -DALLOW=<allow-list>.  Fails, listing them, on includes that cross a
# boundary and are not on the allow-list; mentions allow-list entries that
# no longer match anything, so that they can be removed.
cmake_minimum_required(VERSION 3.16)

file(STRINGS "${MAP}" _lines)
set(_folders "")
foreach(_line ${_lines})
  string(REPLACE "|" ";" _parts "${_line}")
  list(GET _parts 0 _own)
  string(REPLACE "," ";" _own "${_own}")
  list(LENGTH _parts _n)
  set(_allowed "")
  if(_n GREATER 1)
    list(SUBLIST _parts 1 -1 _allowed)
  endif()
  foreach(_folder ${_own})
    list(APPEND _folders ${_folder})
    string(MAKE_C_IDENTIFIER "${_folder}" _id)
    set(_may_${_id} ${_own} ${_allowed})
  endforeach()
endforeach()

# Allow-list entries: "file: included/path.hh", then a comment on why.
set(_exceptions "")
if(EXISTS "${ALLOW}")
  file(STRINGS "${ALLOW}" _allow_lines)
  foreach(_line ${_allow_lines})
    if(_line MATCHES "^([^#: \t]+):[ \t]*([^ \t#]+)")
      list(APPEND _exceptions "${CMAKE_MATCH_1}:${CMAKE_MATCH_2}")
    endif()
  endforeach()
endif()

set(_violations "")
set(_used "")
foreach(_folder ${_folders})
  string(MAKE_C_IDENTIFIER "${_folder}" _id)
  file(GLOB _files "${ROOT}/${_folder}/*.cc" "${ROOT}/${_folder}/*.cpp"
       "${ROOT}/${_folder}/*.hh" "${ROOT}/${_folder}/*.h"
       "${ROOT}/${_folder}/*.y" "${ROOT}/${_folder}/*.l"
       "${ROOT}/${_folder}/*.yy" "${ROOT}/${_folder}/*.ll")
  foreach(_file ${_files})
    file(RELATIVE_PATH _rel "${ROOT}" "${_file}")
    file(STRINGS "${_file}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_inc ${_includes})
      if(NOT _inc MATCHES "\"([^\"]+)/[^\"/]+\"")
        continue()  # a file of the same folder, named without a path
      endif()
      set(_target_folder "${CMAKE_MATCH_1}")
      # The driver's folders sit above every other library, even one that
      # links a driver library.
      set(_into_driver FALSE)
      if(_target_folder MATCHES "^src(/|$)" AND NOT _folder MATCHES "^src(/|$)")
        set(_into_driver TRUE)
      endif()
      if(_target_folder IN_LIST _may_${_id} AND NOT _into_driver)
        continue()
      endif()
      string(REGEX MATCH "\"([^\"]+)\"" _m "${_inc}")
      set(_entry "${_rel}:${CMAKE_MATCH_1}")
      if(_entry IN_LIST _exceptions)
        list(APPEND _used "${_entry}")
      else()
        list(APPEND _violations "${_entry}")
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(_e ${_exceptions})
  if(NOT _e IN_LIST _used)
    message(STATUS "Allowed include no longer found (remove it from the "
                   "allow-list): ${_e}")
  endif()
endforeach()
if(_violations)
  list(JOIN _violations "\n  " _text)
  message(FATAL_ERROR "Includes across a library boundary:\n  "
                      "${_text}\nLink the library that owns the header, or, "
                      "when that cannot be, list the include with its reason "
                      "in ${ALLOW}.")
endif()
