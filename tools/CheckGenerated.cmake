# Runs a generating tool into a scratch folder and fails unless every file it writes is
# byte-identical to the committed one under the asset root. With EVERY set, every committed file
# matching it (a glob relative to the asset root) must also be one the tool writes, so nothing in
# that folder is drawn by hand or left over from an older version of the tool.
#
#   cmake -DTOOL=<exe> -DASSETS=<assets> -DSCRATCH=<dir> [-DEVERY=UI/*.png] -P CheckGenerated.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var TOOL ASSETS SCRATCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckGenerated: -D${var}=... is required")
  endif()
endforeach()

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(COMMAND "${TOOL}" "${SCRATCH}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "CheckGenerated: ${TOOL} failed (${status})")
endif()

file(GLOB_RECURSE made RELATIVE "${SCRATCH}" "${SCRATCH}/*")
if(NOT made)
  message(FATAL_ERROR "CheckGenerated: ${TOOL} wrote nothing")
endif()
set(faults "")
foreach(file IN LISTS made)
  if(NOT EXISTS "${ASSETS}/${file}")
    string(APPEND faults "\n  assets/${file}: not committed")
    continue()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SCRATCH}/${file}" "${ASSETS}/${file}"
                  RESULT_VARIABLE differs)
  if(differs)
    string(APPEND faults "\n  assets/${file}: differs from what the tool makes now")
  endif()
endforeach()
if(DEFINED EVERY)
  file(GLOB_RECURSE committed RELATIVE "${ASSETS}" "${ASSETS}/${EVERY}")
  foreach(file IN LISTS committed)
    if(NOT file IN_LIST made)
      string(APPEND faults "\n  assets/${file}: committed but not made by the tool")
    endif()
  endforeach()
endif()
if(faults)
  get_filename_component(name "${TOOL}" NAME)
  message(FATAL_ERROR "Generated assets out of date (run `${name} assets` from the source tree "
                      "and commit the result):${faults}")
endif()
list(LENGTH made count)
message(STATUS "${count} generated files match")
