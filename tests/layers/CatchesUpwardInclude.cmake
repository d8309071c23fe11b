# Plants an include that goes against the layers in a copy of the folders'
# rules and checks that the layer check fails on it, naming the file, and
# passes again once it is gone. Run with -DSRC=<src> -DCHECK=<CheckLayers.cmake>
# -DWORK=<scratch folder>.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(GLOB readmes RELATIVE "${SRC}" "${SRC}/*/README.md")
foreach(readme IN LISTS readmes)
  configure_file("${SRC}/${readme}" "${WORK}/src/${readme}" COPYONLY)
endforeach()

function(run_check out_result out_text)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSRC=${WORK}/src -P "${CHECK}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_text} "${out}${err}" PARENT_SCOPE)
endfunction()

# storage sits below controller: it may not reach up into it.
file(WRITE "${WORK}/src/storage/Planted.cpp" "#include \"storage/FormatSize.h\"\n#include \"controller/CShootingController.h\"\n")
run_check(result text)
if(result EQUAL 0)
  message(FATAL_ERROR "an upward include passed the layer check:\n${text}")
endif()
if(NOT text MATCHES "src/storage/Planted.cpp: #include \"controller/CShootingController.h\": src/storage/README.md does not allow `controller`")
  message(FATAL_ERROR "the layer check failed without naming the planted include:\n${text}")
endif()

# A folder whose README has no rule is a fault too.
file(REMOVE "${WORK}/src/storage/Planted.cpp")
file(WRITE "${WORK}/src/newfolder/README.md" "# newfolder\n\nHolds nothing yet.\n")
run_check(result text)
if(result EQUAL 0 OR NOT text MATCHES "src/newfolder/README.md: no paragraph starting with \"May use:\"")
  message(FATAL_ERROR "a folder without a \"May use:\" rule passed:\n${text}")
endif()

# A rule through another folder allows what that one may use.
file(WRITE "${WORK}/src/newfolder/README.md" "# newfolder\n\nMay use: `src/controller/` (and what it uses).\n")
file(WRITE "${WORK}/src/newfolder/Deep.h" "#include \"platform/Clock.h\"\n#include \"storage/FormatSize.h\"\n")
run_check(result text)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "an include allowed through another folder's rule failed:\n${text}")
endif()
file(REMOVE_RECURSE "${WORK}")
