# Run as a script (cmake -P) after a test program is linked: lists the program's tests and writes
# a CTest file with one test per test suite, run in one process with a filter on the suite. A
# process per test would make the suite's cost follow the number of tests rather than their work,
# since every sanitized process pays its start and its leak check at exit.
#   -D PROGRAM=<test program> -D OUTPUT=<CTest file> -D WORKING_DIRECTORY=<dir>
#   -D ENVIRONMENT=<NAME=VALUE;...> -D COSTS=<file of "Suite seconds" lines, optional>
# CTest starts the costliest tests first, by the times it measured last; a suite named in COSTS
# has its cost from there, so that a long suite is started first on a tree that has no measure of
# it yet (a new or renamed suite), instead of last.
if(NOT PROGRAM OR NOT OUTPUT)
  message(FATAL_ERROR "TestSuites.cmake needs PROGRAM and OUTPUT")
endif()

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status
                TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${status}):\n${errors}")
endif()

set(costs "")
if(COSTS AND EXISTS "${COSTS}")
  file(STRINGS "${COSTS}" costs REGEX "^[A-Za-z0-9_/]+ +[0-9]+")
endif()

# Suite lines start in the first column and end in a dot (a comment may follow); test lines are
# indented under them.
string(REGEX MATCHALL "(^|\n)[A-Za-z0-9_/]+\\." suite_lines "${listing}")
set(script "# Made by TestSuites.cmake from ${PROGRAM} --gtest_list_tests\n")
foreach(line IN LISTS suite_lines)
  string(STRIP "${line}" line)
  string(REGEX REPLACE "\\.$" "" suite "${line}")
  if(suite MATCHES "^DISABLED_")
    continue()
  endif()
  string(APPEND script
    "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES\n"
    "  WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]\n"
    "  ENVIRONMENT [==[${ENVIRONMENT};ZK_ALL_SKIPPED_STATUS=77]==] SKIP_RETURN_CODE 77)\n")
  foreach(cost IN LISTS costs)
    if(cost MATCHES "^${suite} +([0-9]+)")
      string(APPEND script
        "set_tests_properties([==[${suite}]==] PROPERTIES COST ${CMAKE_MATCH_1})\n")
    endif()
  endforeach()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
