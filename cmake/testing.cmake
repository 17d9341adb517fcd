# zarn_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
# One test executable per unit under test, run on our own harness: its main is
# `zarn::harness::main(argc, argv, tests)`. Each of its cases becomes a CTest test
# named <name>.<case>, run alone.
function(zarn_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE zarn::harness ${T_LIBS})
  zarn_harness_executable(${T_NAME})
  set(properties "")
  if(T_LABELS)
    set(properties PROPERTIES LABELS "${T_LABELS}")
  endif()
  harness_discover_tests(${T_NAME} TEST_PREFIX "${T_NAME}." ${properties})
endfunction()

# zarn_harness_executable(<target>)
# For our executables that run cases: they export their symbols, so that the
# backtraces in failure notices name functions instead of bare addresses.
function(zarn_harness_executable target)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
endfunction()

# zarn_add_missing_packages_test(NAME <name> PACKAGES <debian packages...>)
# Stands in for a test whose packages are missing: it fails with a hint to run
# tools/install-deps, so the gap is seen instead of the test silently vanishing,
# and everything else still builds.
function(zarn_add_missing_packages_test)
  cmake_parse_arguments(T "" "NAME" "PACKAGES" ${ARGN})
  string(REPLACE ";" "," packages "${T_PACKAGES}")
  add_test(NAME ${T_NAME}
           COMMAND ${CMAKE_COMMAND} -DMISSING=${packages}
                   -P ${PROJECT_SOURCE_DIR}/cmake/missing_test_packages.cmake)
endfunction()
