# Run at build time by korvian_tests: lists the test program's tests and writes one ctest test
# per GoogleTest suite (all of the suite's tests in one process), with the given properties; the
# suites named in ALONE get one ctest test per test instead (<suite>.<test>).
#   -D TEST_EXECUTABLE=<program> -D TEST_WORKING_DIR=<dir> -D CTEST_FILE=<file to write>
#   -D TEST_LIST=<variable naming the tests> -D LABELS=<labels> [-D FIXTURES=<fixtures>]
#   [-D COST=<n>] [-D LOCK=<resource>] [-D ALONE=<suites>]
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/KorvianTestVerdict.cmake")
list(JOIN KORVIAN_TEST_VERDICT_PROPERTIES " " verdict_properties)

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
# indented (with a value parameter's comment). Disabled tests are not run.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ].*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(MAKE_C_IDENTIFIER "${suite}" key)
  elseif(line MATCHES "^  ([^ #]+)" AND suite)
    set(test "${CMAKE_MATCH_1}")
    if(NOT test MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
      list(APPEND suites "${suite}")
      list(APPEND tests_of_${key} "${test}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)

# One ctest test: its name, the tests it runs, and how many. ctest's ceiling grows with the
# tests (a minute each beyond the first's twenty), up to forty minutes: only a hang reaches it,
# and the longest suite takes at most a third of it on two busy cores under the sanitizers. The
# program learns its ceiling (KORVIAN_TEST_CEILING_S) and names the running test before it.
set(script "")
set(names)
function(add_ctest_test name filter count)
  math(EXPR timeout "1200 + 60 * (${count} - 1)")
  if(timeout GREATER 2400)
    set(timeout 2400)
  endif()
  string(APPEND script
    "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]\n"
    "  LABELS [==[${LABELS}]==] ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${timeout}\n"
    "  ENVIRONMENT_MODIFICATION KORVIAN_TEST_CEILING_S=set:${timeout}\n"
    "  ${verdict_properties}")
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
  list(APPEND names "${name}")
  set(script "${script}" PARENT_SCOPE)
  set(names "${names}" PARENT_SCOPE)
endfunction()

foreach(suite IN LISTS suites)
  string(MAKE_C_IDENTIFIER "${suite}" key)
  if(suite IN_LIST ALONE)
    foreach(test IN LISTS tests_of_${key})
      add_ctest_test("${suite}.${test}" "${suite}.${test}" 1)
    endforeach()
  else()
    list(LENGTH tests_of_${key} count)
    add_ctest_test("${suite}" "${suite}.*" ${count})
  endif()
endforeach()
string(APPEND script "set(${TEST_LIST} [==[${names}]==])\n")
file(WRITE "${CTEST_FILE}" "${script}")
