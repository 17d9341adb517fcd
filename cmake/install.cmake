# Install rules for the libraries, their headers and the CMake package:
#   include/{cmdline,cli,harness}/...   headers, written <zarn/cli/cli.hpp> by users
#   lib/libzarn_{cmdline,cli,harness}.a
#   lib/cmake/zarn_cli/                  package config, version file, targets,
#                                        harness_discover_tests
# Other folders add their own rules (the zarn executable, its completions and
# manual page).
include(CMakePackageConfigHelpers)

set(ZARN_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/zarn_cli")

get_property(zarn_exported_targets GLOBAL PROPERTY ZARN_EXPORTED_TARGETS)
install(TARGETS ${zarn_exported_targets} EXPORT zarn_cli_targets
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
        LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# Each layer's public headers, and the detail/ headers they need, as they
# sit in its include/ folder.
foreach(layer IN ITEMS cmdline cli harness)
  install(DIRECTORY "${PROJECT_SOURCE_DIR}/${layer}/include/"
          DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}"
          FILES_MATCHING PATTERN "*.hpp")
endforeach()

install(EXPORT zarn_cli_targets NAMESPACE zarn:: FILE zarn_cli-targets.cmake
        DESTINATION "${ZARN_PACKAGE_DIR}")
configure_package_config_file(
  "${PROJECT_SOURCE_DIR}/cmake/zarn_cli-config.cmake.in"
  "${PROJECT_BINARY_DIR}/zarn_cli-config.cmake"
  INSTALL_DESTINATION "${ZARN_PACKAGE_DIR}")
# Within a major version the grammar's values and the harness's interface
# only grow; a new major version may change them.
write_basic_package_version_file(
  "${PROJECT_BINARY_DIR}/zarn_cli-config-version.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/zarn_cli-config.cmake"
              "${PROJECT_BINARY_DIR}/zarn_cli-config-version.cmake"
              "${PROJECT_SOURCE_DIR}/cmake/HarnessDiscoverTests.cmake"
        DESTINATION "${ZARN_PACKAGE_DIR}")
