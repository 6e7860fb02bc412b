# Helpers every folder uses to declare its targets.

# korvian_sources(<var> [DIR <dir>]): the .cpp files of a folder (not recursive) without its tests.
function(korvian_sources var)
  cmake_parse_arguments(ARG "" "DIR" "" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp" "${ARG_DIR}/*.h")
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  set(${var} ${sources} PARENT_SCOPE)
endfunction()

# korvian_tests(LABEL <label> LIBS <libs...> [DIR <dir>] [ENV <k=v...>]):
# one test program per <name>_test.cpp in the folder, registered with ctest under the label.
function(korvian_tests)
  cmake_parse_arguments(ARG "" "LABEL;DIR" "LIBS;ENV;EXTRA_SOURCES" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  file(GLOB tests CONFIGURE_DEPENDS "${ARG_DIR}/*_test.cpp")
  foreach(test_source ${tests})
    get_filename_component(name "${test_source}" NAME_WE)
    add_executable(${name} ${test_source} ${ARG_EXTRA_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
      KORVIAN_SHARED_DATA_DIR="${KORVIAN_SHARED_DATA_DIR}"
      KORVIAN_DATA_TEMPLATE_DIR="${KORVIAN_DATA_TEMPLATE_DIR}"
      KORVIAN_BUILD_DIR="${CMAKE_BINARY_DIR}")
    gtest_discover_tests(${name}
      PROPERTIES LABELS "${ARG_LABEL}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${ARG_ENV}"
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
