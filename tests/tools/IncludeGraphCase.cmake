# One case of the folder-graph check: runs cmake/CheckIncludes.cmake on a fixture tree and expects
# it to pass (EXPECT=pass) or to fail with output matching MESSAGE (EXPECT=fail).
#   cmake -DCHECK=<script> -DGRAPH=<graph> -DROOT=<fixture src> -DNODES=<nodes> -DEXPECT=pass|fail
#         [-DMESSAGE=<regex>] -P IncludeGraphCase.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -DGRAPH=${GRAPH} -DROOT=${ROOT} -DNODES=${NODES} -P ${CHECK}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(EXPECT STREQUAL "pass")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the check refused ${ROOT}/${NODES}:\n${output}")
  endif()
else()
  if(result EQUAL 0)
    message(FATAL_ERROR "the check let ${ROOT}/${NODES} through")
  endif()
  if(NOT output MATCHES "${MESSAGE}")
    message(FATAL_ERROR "the check failed without the expected line \"${MESSAGE}\":\n${output}")
  endif()
endif()
