# Checks that every folder of src/ includes only the folders its README.md
# allows: run as `cmake -DSRC=<path to src> -P CheckLayers.cmake`.
#
# Each src/<folder>/README.md has one paragraph that starts with "May use:";
# the folder names written in backticks in it (`camera` or `src/camera`) are
# what the folder may include, together with everything those folders may
# use in turn. A paragraph that names none ("May use: nothing of ours")
# allows no other folder. Libraries of the system named there are ignored.
# An include "<folder>/<file>" of another folder that is not allowed, or a
# folder without the paragraph, fails the check with one line per fault.
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SRC)
  message(FATAL_ERROR "CheckLayers.cmake: pass -DSRC=<the src folder>")
endif()

file(GLOB entries LIST_DIRECTORIES true "${SRC}/*")
set(folders "")
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY "${entry}")
    get_filename_component(name "${entry}" NAME)
    list(APPEND folders "${name}")
  endif()
endforeach()

set(faults "")

# The folders a README's "May use:" paragraph names.
function(read_may_use folder out_found out_names)
  set(readme "${SRC}/${folder}/README.md")
  set(${out_found} FALSE PARENT_SCOPE)
  set(${out_names} "" PARENT_SCOPE)
  if(NOT EXISTS "${readme}")
    return()
  endif()
  file(READ "${readme}" text)
  # Paragraphs are separated by blank lines; the rule is the one that starts
  # with "May use:".
  # Characters that CMake's lists treat as their own are of no use here.
  string(REGEX REPLACE "[\r;\\[\\]]" "" text "${text}")
  string(REGEX REPLACE "\n[ \t]*\n" ";" paragraphs "${text}")
  foreach(paragraph IN LISTS paragraphs)
    string(STRIP "${paragraph}" paragraph)
    if(paragraph MATCHES "^May use:")
      string(REGEX MATCHALL "`(src/)?[a-z_]+/?`" quoted "${paragraph}")
      set(names "")
      foreach(q IN LISTS quoted)
        string(REGEX REPLACE "^`(src/)?([a-z_]+)/?`$" "\\2" n "${q}")
        list(APPEND names "${n}")
      endforeach()
      set(${out_found} TRUE PARENT_SCOPE)
      set(${out_names} "${names}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

foreach(folder IN LISTS folders)
  read_may_use(${folder} found names)
  if(NOT found)
    list(APPEND faults "src/${folder}/README.md: no paragraph starting with \"May use:\"")
  endif()
  foreach(n IN LISTS names)
    if(NOT n IN_LIST folders)
      list(APPEND faults "src/${folder}/README.md: \"May use:\" names `${n}`, which is no folder of src/")
    endif()
  endforeach()
  set(direct_${folder} "${names}")
endforeach()

# What each folder may use: its own list and, in turn, everything the
# folders on it may use.
foreach(folder IN LISTS folders)
  set(allowed "${direct_${folder}}")
  set(queue "${allowed}")
  while(queue)
    list(POP_FRONT queue next)
    foreach(n IN LISTS direct_${next})
      if(NOT n IN_LIST allowed)
        list(APPEND allowed "${n}")
        list(APPEND queue "${n}")
      endif()
    endforeach()
  endwhile()
  if(folder IN_LIST allowed)
    list(APPEND faults "src/${folder}: may use itself through `${direct_${folder}}`: the layers form a cycle")
  endif()

  file(GLOB_RECURSE sources RELATIVE "${SRC}"
       "${SRC}/${folder}/*.h" "${SRC}/${folder}/*.hpp"
       "${SRC}/${folder}/*.cpp" "${SRC}/${folder}/*.cc" "${SRC}/${folder}/*.c")
  foreach(source IN LISTS sources)
    file(STRINGS "${SRC}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+)/.*$" "\\1" used "${line}")
      if(used STREQUAL folder OR NOT used IN_LIST folders)
        continue()
      endif()
      if(NOT used IN_LIST allowed)
        string(STRIP "${line}" line)
        list(APPEND faults "src/${source}: ${line}: src/${folder}/README.md does not allow `${used}`")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  foreach(f IN LISTS faults)
    message(STDERR "${f}")
  endforeach()
  message(FATAL_ERROR "layers: ${count} fault(s) against the folders' \"May use:\" rules")
endif()
list(LENGTH folders count)
message(STATUS "layers: the includes of ${count} folders keep to their \"May use:\" rules")
