# Run at build time by korvian_tests: lists the test program's tests and writes one ctest test
# per GoogleTest suite (all of the suite's tests in one process), with the given properties.
#   -D TEST_EXECUTABLE=<program> -D TEST_WORKING_DIR=<dir> -D CTEST_FILE=<file to write>
#   -D TEST_LIST=<variable naming the tests> -D LABELS=<labels> [-D FIXTURES=<fixtures>]
#   [-D COST=<n>] [-D LOCK=<resource>]
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}")
endif()

# A suite's line ends with its dot (and a type parameter's comment); its tests' lines are
# indented. A suite of only disabled tests is left out: disabled tests are not run.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ #]+)" AND suite)
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
      list(APPEND suites "${suite}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)

# ctest's ceiling grows with the suite's tests (a minute each beyond the first's ten), up to half
# an hour: only a hang reaches it.
set(script "")
foreach(suite IN LISTS suites)
  set(count 0)
  set(in_suite FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ].*)\\.( +#.*)?$")
      set(in_suite FALSE)
      if(CMAKE_MATCH_1 STREQUAL suite)
        set(in_suite TRUE)
      endif()
    elseif(in_suite AND line MATCHES "^  [^ #]" AND NOT line MATCHES "^  DISABLED_")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  math(EXPR timeout "600 + 60 * (${count} - 1)")
  if(timeout GREATER 1800)
    set(timeout 1800)
  endif()
  string(APPEND script
    "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]\n"
    "  LABELS [==[${LABELS}]==] ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${timeout}\n"
    "  SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]")
  if(FIXTURES)
    string(APPEND script " FIXTURES_REQUIRED [==[${FIXTURES}]==]")
  endif()
  if(COST)
    string(APPEND script " COST ${COST}")
  endif()
  if(LOCK)
    string(APPEND script " RESOURCE_LOCK [==[${LOCK}]==]")
  endif()
  string(APPEND script ")\n")
endforeach()
string(APPEND script "set(${TEST_LIST} [==[${suites}]==])\n")
file(WRITE "${CTEST_FILE}" "${script}")
