# Helpers every folder uses to declare its targets.
include("${CMAKE_CURRENT_LIST_DIR}/KorvianTestVerdict.cmake")

# korvian_subfolders(<names...>): the folder's files lie in these subfolders (one concern each)
# as well as in the folder itself; korvian_sources and korvian_tests of the folder gather them all
# into its one library and its one test program.
function(korvian_subfolders)
  set_property(DIRECTORY PROPERTY KORVIAN_SUBFOLDERS ${ARGN})
endfunction()

# korvian_folder_globs(<var> <dir> <pattern>): <dir>/<pattern>, and the same in each subfolder
# that korvian_subfolders names when <dir> is the current folder.
function(korvian_folder_globs var dir pattern)
  set(globs "${dir}/${pattern}")
  if(dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    get_property(subfolders DIRECTORY PROPERTY KORVIAN_SUBFOLDERS)
    foreach(subfolder IN LISTS subfolders)
      list(APPEND globs "${dir}/${subfolder}/${pattern}")
    endforeach()
  endif()
  set(${var} ${globs} PARENT_SCOPE)
endfunction()

# korvian_sources(<var> [DIR <dir>]): the .cpp files of a folder (not recursive, but with the
# subfolders of korvian_subfolders) without its tests.
function(korvian_sources var)
  cmake_parse_arguments(ARG "" "DIR" "" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  korvian_folder_globs(cpp_globs "${ARG_DIR}" "*.cpp")
  korvian_folder_globs(h_globs "${ARG_DIR}" "*.h")
  file(GLOB sources CONFIGURE_DEPENDS ${cpp_globs} ${h_globs})
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# korvian_discover_suites(<target> LABEL <label> [FIXTURES <f...>] [COST <n>] [LOCK <resource>]
#                         [ALONE <suites...>]):
# after each build of <target>, one ctest test per GoogleTest suite of it, or per test of the
# suites in ALONE (cmake/KorvianTestSuites.cmake); the variable <target>_TESTS names them for the
# scripts that ctest reads afterwards.
set(KORVIAN_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/KorvianTestSuites.cmake")
function(korvian_discover_suites target)
  cmake_parse_arguments(ARG "" "LABEL;COST;LOCK" "FIXTURES;ALONE" ${ARGN})
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" "-DTEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            "-DTEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}" "-DCTEST_FILE=${tests_file}"
            "-DTEST_LIST=${target}_TESTS" "-DLABELS=${ARG_LABEL}" "-DFIXTURES=${ARG_FIXTURES}"
            "-DCOST=${ARG_COST}" "-DLOCK=${ARG_LOCK}" "-DALONE=${ARG_ALONE}"
            -P "${KORVIAN_TEST_SUITES_SCRIPT}"
    BYPRODUCTS "${tests_file}"
    VERBATIM)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(WRITE "${include_file}"
    "if(EXISTS [==[${tests_file}]==])\n"
    "  include([==[${tests_file}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# korvian_tests(LABEL <label> LIBS <libs...> [DIR <dir>] [ENV <k=v...>] [DEPENDS <targets...>]
#               [DEFINITIONS <k=v...>] [FIXTURES <ctest fixtures...>] [LOCK <resource>]
#               [COST <n>] [EACH_TEST_ALONE_IN <suites...>] [IN_PROCESSES <n>]):
# one test program for all <name>_test.cpp files of the folder (with its korvian_subfolders),
# named after the folder (src/garmin/img -> garmin_img_tests). ctest runs each GoogleTest suite
# in a process of its own, named after the suite: a sanitized process's start and end cost more
# than most tests. EACH_TEST_ALONE_IN runs each test of the suites named on its own, named
# <suite>.<test> (tests that need a process of their own). IN_PROCESSES <n> (the program's rows) runs all tests in n processes, named
# <program>.Shard<k>of<n>, each every n-th test one after another: state that outlives one
# test (a static, a flag of Qt's, a screen size) fails the tests after it. COST makes ctest
# start the folder's tests early when it has no timings of its own yet (a fresh build):
# minutes-long tests then do not run on alone at the end. Tests holding the same LOCK never run
# at the same time.
function(korvian_tests)
  cmake_parse_arguments(ARG "" "LABEL;DIR;COST;LOCK;IN_PROCESSES"
    "LIBS;ENV;EXTRA_SOURCES;DEPENDS;DEFINITIONS;FIXTURES;EACH_TEST_ALONE_IN" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  korvian_folder_globs(test_globs "${ARG_DIR}" "*_test.cpp")
  file(GLOB tests CONFIGURE_DEPENDS ${test_globs})
  if(NOT tests)
    return()
  endif()
  file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${ARG_DIR}")
  string(REGEX REPLACE "^src/" "" folder "${folder}")
  string(REPLACE "/" "_" name "${folder}_tests")
  add_executable(${name} ${tests} ${ARG_EXTRA_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock korvian_test_main)
  target_compile_definitions(${name} PRIVATE
    KORVIAN_SHARED_DATA_DIR="${KORVIAN_SHARED_DATA_DIR}"
    KORVIAN_DATA_TEMPLATE_DIR="${KORVIAN_DATA_TEMPLATE_DIR}"
    KORVIAN_BUILD_DIR="${CMAKE_BINARY_DIR}"
    ${ARG_DEFINITIONS})
  # Where the build asks for precompiled headers, the prelude is compiled once, with the test
  # main (see src/common), for every test program; otherwise it is included in front of each
  # file. g++ takes a precompiled header only where every macro it was made with is defined the
  # same way and no macro it mentions is defined otherwise: the programs' own macros (above)
  # appear in none of its headers, and a header it would pass over (and compile again in every
  # file) is an error, as cmake asks it to warn of one.
  # A program on a sanitized copy (below) compiles with the sanitizers' macros: it makes its own.
  set(sanitized_copy FALSE)
  foreach(library IN LISTS ARG_LIBS)
    if(TARGET ${library})
      get_target_property(sanitized ${library} KORVIAN_SANITIZED_COPY)
      if(sanitized)
        set(sanitized_copy TRUE)
      endif()
    endif()
  endforeach()
  if(KORVIAN_PRECOMPILED_HEADERS AND sanitized_copy)
    target_precompile_headers(${name} PRIVATE "${CMAKE_SOURCE_DIR}/cmake/test_prelude.h")
  elseif(KORVIAN_PRECOMPILED_HEADERS)
    target_precompile_headers(${name} REUSE_FROM korvian_test_main)
  else()
    target_compile_options(${name} PRIVATE "SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/test_prelude.h")
  endif()
  # Fresh builds (CI) compile the test files six at a time: a batch compiles the code the files
  # share (the prelude, gtest's and Qt's templates) once.
  # The files of a folder therefore must not define the same names in their anonymous
  # namespaces; shared helpers belong in a testing header.
  if(KORVIAN_PRECOMPILED_HEADERS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
  endif()
  # The test programs' own code needs neither optimisation nor, in the sanitized build, the
  # fuzzer's coverage: it compiles in less than half the time, while the code under test (the
  # libraries the programs users run are made of) keeps both.
  target_compile_options(${name} PRIVATE -O0)
  if(KORVIAN_FUZZING)
    target_compile_options(${name} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  if(ARG_IN_PROCESSES)
    set(extra_properties)
    if(ARG_FIXTURES)
      list(APPEND extra_properties FIXTURES_REQUIRED "${ARG_FIXTURES}")
    endif()
    if(ARG_COST)
      list(APPEND extra_properties COST ${ARG_COST})
    endif()
    if(ARG_LOCK)
      list(APPEND extra_properties RESOURCE_LOCK ${ARG_LOCK})
    endif()
    # GoogleTest's sharding: process k runs the k-th test and every n-th after it. As for the
    # other tests, the exit code tells a skip from a failure; the ceiling catches only a hang: a
    # shard is sized to take at most a third of it on two busy cores under the sanitizers, and
    # names its running row before it (KORVIAN_TEST_CEILING_S).
    set(shard_ceiling_s 3600)
    math(EXPR last_shard "${ARG_IN_PROCESSES} - 1")
    foreach(shard RANGE ${last_shard})
      math(EXPR number "${shard} + 1")
      set(test_name "${name}.Shard${number}of${ARG_IN_PROCESSES}")
      set(environment QT_QPA_PLATFORM=offscreen ${ARG_ENV} GTEST_TOTAL_SHARDS=${ARG_IN_PROCESSES}
                      GTEST_SHARD_INDEX=${shard} KORVIAN_TEST_CEILING_S=${shard_ceiling_s})
      add_test(NAME "${test_name}" COMMAND ${name})
      set_tests_properties("${test_name}" PROPERTIES LABELS "${ARG_LABEL}" TIMEOUT ${shard_ceiling_s}
        ${KORVIAN_TEST_VERDICT_PROPERTIES} ENVIRONMENT "${environment}" ${extra_properties})
    endforeach()
    return()
  endif()
  korvian_discover_suites(${name} LABEL "${ARG_LABEL}" FIXTURES "${ARG_FIXTURES}"
    COST "${ARG_COST}" LOCK "${ARG_LOCK}" ALONE ${ARG_EACH_TEST_ALONE_IN})
  # The discovery splits a property's list into separate arguments, so the environment is set on
  # the discovered tests by a script that ctest reads after the discovery's own.
  if(ARG_ENV)
    set(environment_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake")
    file(WRITE "${environment_script}"
      "set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;${ARG_ENV}]==])\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${environment_script}")
  endif()
endfunction()

# korvian_precompile_headers(<dir>): gives every library and program under <dir> with at least
# six source files cmake/precompiled.h as precompiled header. It saves most of the compile time
# of a fresh build, at some hundred megabytes per target, so only fresh builds (CI) turn it on.
function(korvian_precompile_headers dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(shared ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(shared)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count GREATER_EQUAL 6)
      target_precompile_headers(${target} PRIVATE
        "$<$<COMPILE_LANGUAGE:CXX>:${CMAKE_SOURCE_DIR}/cmake/precompiled.h>")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    korvian_precompile_headers("${subdir}")
  endforeach()
endfunction()

# korvian_sanitized_copy(<name> <library>): <name> is a second copy of the static <library> built
# with AddressSanitizer and UndefinedBehaviorSanitizer, for the tests that must meet memory faults
# on damaged input in the plain build too. In the sanitized build (KORVIAN_FUZZING), where every
# target is built so, <name> is <library> itself.
function(korvian_sanitized_copy name library)
  if(KORVIAN_FUZZING)
    add_library(${name} ALIAS ${library})
    return()
  endif()
  get_target_property(sources ${library} SOURCES)
  get_target_property(libraries ${library} LINK_LIBRARIES)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${libraries})
  set(sanitize -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_compile_options(${name} PUBLIC ${sanitize})
  target_link_options(${name} PUBLIC ${sanitize})
  set_target_properties(${name} PROPERTIES KORVIAN_SANITIZED_COPY ON)
endfunction()

# korvian_prepared_folder_fixture(<fixture> <folder> <label> COMMAND <command...>): the ctest
# fixture <fixture> whose setup test runs <command> to make the run's own <folder> once per test
# run (the command moves it into place only when it is whole), and whose cleanup removes it. The
# tests that require the fixture copy the folder instead of each making its own. Each ctest run
# has its own folder: cmake/in_run_folder.sh puts the run after its name, and the tests find it
# by runFolder() (src/common/testing/run_folder.h).
function(korvian_prepared_folder_fixture fixture folder label)
  cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
  set(in_run sh "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/in_run_folder.sh" "${folder}")
  # add_test() names a program target's file only as the first word.
  list(POP_FRONT ARG_COMMAND program)
  if(TARGET ${program})
    set(program "$<TARGET_FILE:${program}>")
  endif()
  add_test(NAME ${fixture}_setup COMMAND ${in_run} ${program} ${ARG_COMMAND})
  add_test(NAME ${fixture}_cleanup COMMAND ${in_run} "${CMAKE_COMMAND}" -E rm -rf "${folder}")
  # The tests of whole test programs wait for the setup: it starts first.
  set_tests_properties(${fixture}_setup PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 1200 COST 10000
    LABELS ${label} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  set_tests_properties(${fixture}_cleanup PROPERTIES FIXTURES_CLEANUP ${fixture} LABELS ${label})
endfunction()

# korvian_wine_prefix_fixture(<fixture> <folder> <label> COMMAND <command...>): the ctest fixture
# <fixture> whose setup test runs <command> to make a Wine prefix in the run's own <folder> once
# per test run, and whose cleanup ends the prefix's wine server and removes the folder.
function(korvian_wine_prefix_fixture fixture folder label)
  cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
  set(in_run sh "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/in_run_folder.sh" "${folder}")
  add_test(NAME ${fixture}_setup COMMAND ${in_run} ${ARG_COMMAND})
  add_test(NAME ${fixture}_cleanup
    COMMAND ${in_run} sh -c "command -v wineserver >/dev/null && WINEPREFIX=\"$0\" wineserver -k; rm -rf \"$0\"; true"
            "${folder}")
  set_tests_properties(${fixture}_setup PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 300 LABELS ${label})
  set_tests_properties(${fixture}_cleanup PROPERTIES FIXTURES_CLEANUP ${fixture} LABELS ${label})
endfunction()

# korvian_automoc_where_needed(<dir>): turns the meta-object compiler off for every target under
# <dir> whose sources (and the headers beside its .cpp files) declare no Qt meta-object and
# include no moc output: it saves a moc run and a compile per such target. A target with a
# source that does not exist yet (generated) keeps it.
function(korvian_automoc_where_needed dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(needed FALSE)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        set(needed TRUE)
        break()
      endif()
      if(NOT IS_ABSOLUTE "${source}")
        set(source "${source_dir}/${source}")
      endif()
      set(files "${source}")
      if(source MATCHES "\\.cpp$")
        string(REGEX REPLACE "\\.cpp$" ".h" header "${source}")
        if(EXISTS "${header}")
          list(APPEND files "${header}")
        endif()
      endif()
      foreach(file IN LISTS files)
        if(NOT EXISTS "${file}")
          set(needed TRUE)
          break()
        endif()
        file(STRINGS "${file}" meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|\\.moc\"|\"moc_")
        if(meta)
          set(needed TRUE)
          break()
        endif()
      endforeach()
      if(needed)
        break()
      endif()
    endforeach()
    if(NOT needed)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    korvian_automoc_where_needed("${subdir}")
  endforeach()
endfunction()

# korvian_write_built_sources(<dir> <file>): writes to <file> the .cpp files, one path a line,
# that a target under <dir> compiles (or that a custom target names as its SOURCES), and those
# left out only for want of an outside compiler (global property KORVIAN_SOURCES_WITHOUT_COMPILER).
# scripts/check-layers fails for a source file of the tree that is in neither.
function(korvian_write_built_sources dir file)
  get_property(built GLOBAL PROPERTY KORVIAN_SOURCES_WITHOUT_COMPILER)
  korvian_collect_built_sources("${dir}" built)
  list(REMOVE_DUPLICATES built)
  list(SORT built)
  list(JOIN built "\n" text)
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}\n" @ONLY)
endfunction()

function(korvian_collect_built_sources dir var)
  set(found ${${var}})
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE)
      list(APPEND found "${source}")
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    korvian_collect_built_sources("${subdir}" found)
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()
