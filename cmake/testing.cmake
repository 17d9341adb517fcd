# zarn_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
# One test executable per unit under test, run on our own harness: its main is
# `harness::main(argc, argv, tests)`. Registered with CTest under <name>.
function(zarn_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE harness ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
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
                   -P ${CMAKE_SOURCE_DIR}/cmake/missing_test_packages.cmake)
endfunction()
