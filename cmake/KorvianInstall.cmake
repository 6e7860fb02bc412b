# What `cmake --install` puts where, besides the programs and data each folder installs: our
# shared libraries in the library folder (the programs' run path points there), the Jet
# converter beside the programs that run it, and the drawing library's header with the headers
# it includes, its pkg-config file and its CMake package, for outside programs.

install(TARGETS korvian_common korvian_platform korvian_dao korvian_jet trailkeep inkpane
        LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
install(TARGETS korvian-jetconvert RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# inkpane.h and our headers it includes, below include/korvian as they lie below src/: an
# outside program compiles with -I<prefix>/include/korvian and links inkpane.
set(korvian_inkpane_headers drawing/inkpane.h)
set(korvian_header_queue drawing/inkpane.h)
while(korvian_header_queue)
  list(POP_FRONT korvian_header_queue header)
  file(STRINGS "${CMAKE_SOURCE_DIR}/src/${header}" includes REGEX "^#include \"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    if(NOT included IN_LIST korvian_inkpane_headers)
      list(APPEND korvian_inkpane_headers "${included}")
      list(APPEND korvian_header_queue "${included}")
    endif()
  endforeach()
endwhile()
foreach(header IN LISTS korvian_inkpane_headers)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${header}")
  get_filename_component(folder "${header}" DIRECTORY)
  install(FILES "${CMAKE_SOURCE_DIR}/src/${header}"
          DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/korvian/${folder}")
endforeach()

# inkpane.pc and the CMake package find the installation relative to where they lie, so the
# prefix may move.
include(CMakePackageConfigHelpers)
set(korvian_pkgconfig_dir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
set(korvian_inkpane_cmake_dir "${CMAKE_INSTALL_LIBDIR}/cmake/inkpane")
file(RELATIVE_PATH inkpane_pc_to_prefix "/${korvian_pkgconfig_dir}" "/")
file(RELATIVE_PATH inkpane_config_to_prefix "/${korvian_inkpane_cmake_dir}" "/")
configure_file("${CMAKE_SOURCE_DIR}/cmake/inkpane.pc.in" "${CMAKE_BINARY_DIR}/inkpane.pc" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/cmake/inkpaneConfig.cmake.in" "${CMAKE_BINARY_DIR}/inkpaneConfig.cmake" @ONLY)
write_basic_package_version_file("${CMAKE_BINARY_DIR}/inkpaneConfigVersion.cmake" COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_BINARY_DIR}/inkpane.pc" DESTINATION "${korvian_pkgconfig_dir}")
install(FILES "${CMAKE_BINARY_DIR}/inkpaneConfig.cmake" "${CMAKE_BINARY_DIR}/inkpaneConfigVersion.cmake"
        DESTINATION "${korvian_inkpane_cmake_dir}")
