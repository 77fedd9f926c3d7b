# Refuses an include against the folder graph.
#
# Every folder of src/ that is a library (engine layers, platform, game folders, app) is a node of
# the graph; a node may include its own headers and those of the nodes its library links, directly
# or through others. This script checks the files of one library:
#
#   cmake -DGRAPH=<graph file> -DROOT=<src folder> -DNODES=<nodes of the library> [-DSTAMP=<file>]
#         -P CheckIncludes.cmake
#
# GRAPH is the file the build writes at configure time: SWERVE_GRAPH_NODES lists every node, and
# SWERVE_GRAPH_ALLOWED_<node> (slashes written as _) the nodes that node may include. Each file
# belongs to the longest node that is a prefix of its path, so src/platform/sdl/ is checked as
# platform/sdl, not platform. Only includes that start with a node are checked, in quotes or angle
# brackets (src/ is on the include path, so both reach it); system and library headers are left
# alone. On a forbidden include the script fails with one line per
# include, naming the file, the line, the include and what the folder may include; otherwise it
# touches STAMP, so the build runs it again only when one of the files changes.

cmake_minimum_required(VERSION 3.25)

foreach(var GRAPH ROOT NODES)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckIncludes.cmake: -D${var}=... is missing")
  endif()
endforeach()
include("${GRAPH}")
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# The node a path (relative to ROOT, or an include) belongs to: the longest matching node, or "".
function(swerve_node_of path out)
  set(best "")
  string(LENGTH "${best}" bestLength)
  foreach(node IN LISTS SWERVE_GRAPH_NODES)
    string(LENGTH "${node}" length)
    if(length GREATER bestLength)
      string(FIND "${path}" "${node}/" at)
      if(at EQUAL 0)
        set(best "${node}")
        set(bestLength ${length})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(problems "")
foreach(node IN LISTS NODES)
  string(REPLACE "/" "_" key "${node}")
  if(NOT DEFINED SWERVE_GRAPH_ALLOWED_${key})
    message(FATAL_ERROR "CheckIncludes.cmake: \"${node}\" is not a node of the graph in ${GRAPH}")
  endif()
  set(allowed ${SWERVE_GRAPH_ALLOWED_${key}})
  string(REPLACE ";" ", " allowedText "${allowed}")
  file(GLOB_RECURSE files "${ROOT}/${node}/*.h" "${ROOT}/${node}/*.cpp")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relative "${ROOT}" "${file}")
    swerve_node_of("${relative}" owner)
    if(NOT owner STREQUAL node)
      continue()
    endif()
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    if(NOT lines)
      continue()
    endif()
    # file(STRINGS) gives no line numbers; they are counted only for the rare forbidden include.
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" included "${line}")
      swerve_node_of("${included}" target)
      if(target STREQUAL "" OR target IN_LIST allowed)
        continue()
      endif()
      file(READ "${file}" content)
      string(FIND "${content}" "${line}" at)
      string(SUBSTRING "${content}" 0 ${at} before)
      string(REGEX MATCHALL "\n" breaks "${before}")
      list(LENGTH breaks number)
      math(EXPR number "${number} + 1")
      string(APPEND problems
        "src/${relative}:${number}: \"${node}\" may not include \"${included}\" (\"${target}\" is not "
        "below \"${node}\" in the folder graph; \"${node}\" may include: ${allowedText})\n")
    endforeach()
  endforeach()
endforeach()

if(problems)
  # NOTICE prints the lines as they are; an error message would be re-wrapped.
  message(NOTICE "${problems}")
  message(FATAL_ERROR "Includes against the folder graph (see README.md, Layout); the lines above name them")
endif()
if(DEFINED STAMP)
  file(TOUCH "${STAMP}")
endif()
