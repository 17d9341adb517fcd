# harness_discover_tests(<target>
#                        [TEST_PREFIX <prefix>] [TEST_SUFFIX <suffix>]
#                        [EXTRA_ARGS <arg>...]
#                        [WORKING_DIRECTORY <dir>]
#                        [PROPERTIES <name> <value> ...]
#                        [DISCOVERY_TIMEOUT <seconds>])
#
# Registers every case of a harness executable as a CTest test of its own.
# Once <target> is built, a step after its link asks it for its cases
# (`--list --format terse`, and `--list --ignored --format terse` for the
# ignored ones) and writes a CTest file that CTest reads through the
# directory's TEST_INCLUDE_FILES. Each test runs its case alone:
#   <executable> <extra args> --exact -- <case name>
# and is named <prefix><case name><suffix>. Ignored cases become disabled
# tests: CTest lists them and reports them as not run, and never counts them
# as failures. A case that skips itself when it runs is reported by CTest as
# skipped: its test looks for the line the pretty report gives a skipped case
# ("test NAME ... ignored"), so EXTRA_ARGS should not choose another format.
#
#   TEST_PREFIX, TEST_SUFFIX  added around each case name to make the test name,
#                             e.g. to keep apart same-named cases of several
#                             executables
#   EXTRA_ARGS                harness options given to every test before the case
#   WORKING_DIRECTORY         where the tests and the listing run (default: the
#                             current binary directory)
#   PROPERTIES                test properties set on every test, as name-value
#                             pairs; a value may be a list (LABELS "a;b")
#   DISCOVERY_TIMEOUT         seconds the listing may take (default 5)
#
# The listing runs without the sharding settings of the environment, nor the
# harness's own settings that narrow or reshape a listing, so a build started
# inside a sharded or narrowed test run still registers every case.
#
# This file is also the script that the step after the link runs (in script
# mode, with the variables described at the end).

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_policy(VERSION 3.25)
endif()

# Sets <out> to a bracket argument holding <text> verbatim, whatever it contains.
function(_harness_bracket out text)
  set(equals "=")
  while(text MATCHES "\\]${equals}\\]")
    string(APPEND equals "=")
  endwhile()
  set(${out} "[${equals}[${text}]${equals}]" PARENT_SCOPE)
endfunction()

# Sets <out> to the items of the list <items> as bracket arguments, blank-separated.
function(_harness_bracket_items out)
  set(text "")
  foreach(item IN LISTS ARGN)
    _harness_bracket(quoted "${item}")
    string(APPEND text " ${quoted}")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(harness_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg ""
    "TEST_PREFIX;TEST_SUFFIX;WORKING_DIRECTORY;DISCOVERY_TIMEOUT" "EXTRA_ARGS;PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "harness_discover_tests: unexpected arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "harness_discover_tests: no target named ${target}")
  endif()
  if(NOT arg_WORKING_DIRECTORY)
    set(arg_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  if(NOT arg_DISCOVERY_TIMEOUT)
    set(arg_DISCOVERY_TIMEOUT 5)
  endif()
  list(LENGTH arg_PROPERTIES property_items)
  math(EXPR odd "${property_items} % 2")
  if(odd)
    message(FATAL_ERROR "harness_discover_tests: PROPERTIES takes name-value pairs")
  endif()

  # One set of files per call, so that a target may be discovered twice
  # (with different arguments, say).
  # A program built for another system (Windows, from Linux) can be listed
  # and run only through an emulator; without one it is built, and its cases
  # are left to whoever runs it where it belongs.
  get_property(executor TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR)
  if(CMAKE_CROSSCOMPILING AND NOT executor)
    return()
  endif()

  get_property(calls TARGET ${target} PROPERTY HARNESS_DISCOVERY_CALLS)
  if(NOT calls)
    set(calls 0)
  endif()
  math(EXPR calls "${calls} + 1")
  set_property(TARGET ${target} PROPERTY HARNESS_DISCOVERY_CALLS ${calls})
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}[${calls}]")

  # What the build-time step needs besides the executable, written now, each
  # item quoted so that lists and odd characters survive.
  _harness_bracket_items(executor_text ${executor})
  _harness_bracket_items(extra_args_text ${arg_EXTRA_ARGS})
  _harness_bracket(working_dir_text "${arg_WORKING_DIRECTORY}")
  set(properties_text " WORKING_DIRECTORY ${working_dir_text}")
  foreach(item IN LISTS arg_PROPERTIES)
    _harness_bracket(quoted "${item}")
    string(APPEND properties_text " ${quoted}")
  endforeach()
  set(settings "")
  foreach(name IN ITEMS executor_text extra_args_text properties_text)
    _harness_bracket(value "${${name}}")
    string(APPEND settings "set(${name} ${value})\n")
  endforeach()
  _harness_bracket(value "${arg_TEST_PREFIX}")
  string(APPEND settings "set(test_prefix ${value})\n")
  _harness_bracket(value "${arg_TEST_SUFFIX}")
  string(APPEND settings "set(test_suffix ${value})\n")
  _harness_bracket(value "${arg_WORKING_DIRECTORY}")
  string(APPEND settings "set(working_dir ${value})\n")
  string(APPEND settings "set(executor ${executor_text})\n")
  string(APPEND settings "set(discovery_timeout ${arg_DISCOVERY_TIMEOUT})\n")
  file(WRITE "${base}_settings.cmake" "${settings}")

  get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
  if(multi_config)
    set(tests_file "${base}_tests-$<CONFIG>.cmake")
    set(tests_file_for_ctest "${base}_tests-\${CTEST_CONFIGURATION_TYPE}.cmake")
  else()
    set(tests_file "${base}_tests.cmake")
    set(tests_file_for_ctest "${tests_file}")
  endif()

  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS "${tests_file}"
    COMMAND "${CMAKE_COMMAND}"
            -D "HARNESS_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "HARNESS_TARGET=${target}"
            -D "HARNESS_SETTINGS_FILE=${base}_settings.cmake"
            -D "HARNESS_CTEST_FILE=${tests_file}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    VERBATIM)

  # Read by CTest: the cases once the executable has been built, else one
  # failing test that says so.
  _harness_bracket(not_built "${target}_NOT_BUILT")
  file(WRITE "${base}_include.cmake"
    "if(EXISTS \"${tests_file_for_ctest}\")\n"
    "  include(\"${tests_file_for_ctest}\")\n"
    "else()\n"
    "  add_test(${not_built} ${not_built})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# Runs the listing of HARNESS_EXECUTABLE with the extra arguments given and
# sets <out> to the names of its lines "NAME: test" or "NAME: benchmark".
# Reads the settings of the build-time step from the caller's scope.
function(_harness_list_cases out)
  execute_process(
    COMMAND ${executor} "${HARNESS_EXECUTABLE}" --list --format terse ${ARGN}
    WORKING_DIRECTORY "${working_dir}"
    TIMEOUT ${discovery_timeout}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${HARNESS_TARGET} failed (${status}):\n"
                        "  ${HARNESS_EXECUTABLE} --list --format terse ${ARGN}\n"
                        "${listing}${errors}")
  endif()
  # A case name may hold a semicolon, the list separator.
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^(.*): (test|benchmark)$")
      string(REPLACE ";" "\\;" name "${CMAKE_MATCH_1}")
      list(APPEND names "${name}")
    elseif(NOT line STREQUAL "")
      message(FATAL_ERROR "${HARNESS_EXECUTABLE} listed an unexpected line: ${line}")
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Build-time step: lists the cases of HARNESS_EXECUTABLE and writes
# HARNESS_CTEST_FILE with one add_test per case.
function(_harness_write_ctest_file)
  include("${HARNESS_SETTINGS_FILE}")
  # A sharded environment must not hide cases from the listing.
  unset(ENV{TEST_TOTAL_SHARDS})
  unset(ENV{TEST_SHARD_INDEX})
  unset(ENV{TEST_SHARD_STATUS_FILE})
  unset(ENV{XML_OUTPUT_FILE})
  unset(ENV{TESTBRIDGE_TEST_ONLY})
  unset(ENV{HARNESS_TAGS})
  unset(ENV{HARNESS_SUITES})
  unset(ENV{HARNESS_LIST_FORMAT})

  _harness_list_cases(cases)
  _harness_list_cases(ignored_cases --ignored)

  _harness_bracket(executable "${HARNESS_EXECUTABLE}")
  set(script "")
  foreach(name IN LISTS cases)
    _harness_bracket(test_name "${test_prefix}${name}${test_suffix}")
    _harness_bracket(case_name "${name}")
    # The report's line for this case when it skips itself, whatever reason
    # it gives; CMake's ^ anchors the whole output only, hence the line break.
    string(REGEX REPLACE "([][.*+?^$(){}|\\])" "\\\\\\1" name_pattern "${name}")
    _harness_bracket(skip_pattern "\ntest ${name_pattern}( - must fail)? \\.\\.\\. ignored")
    string(APPEND script
      "add_test(${test_name}${executor_text} ${executable}${extra_args_text} --exact -- ${case_name})\n"
      "set_tests_properties(${test_name} PROPERTIES${properties_text})\n"
      "set_tests_properties(${test_name} PROPERTIES SKIP_REGULAR_EXPRESSION ${skip_pattern})\n")
    list(FIND ignored_cases "${name}" ignored_at)
    if(ignored_at GREATER -1)
      string(APPEND script "set_tests_properties(${test_name} PROPERTIES DISABLED TRUE)\n")
    endif()
  endforeach()
  file(WRITE "${HARNESS_CTEST_FILE}" "${script}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  _harness_write_ctest_file()
endif()
