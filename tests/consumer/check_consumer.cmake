# Configures, builds and tests the consumer project in a child build, against
# zarn-cli installed from this build (MODE installed) or taken from the source
# tree (MODE source). Run as a CTest test with:
#   -D MODE=installed|source -D SOURCE_DIR=<project root>
#   -D PROJECT_BUILD_DIR=<this build> -D WORK_DIR=<scratch folder>
#   -D GENERATOR=<generator> -D CXX=<compiler> [-D LAUNCHER=<compiler launcher>]
#   [-D CXX_FLAGS=<compiler flags>]
cmake_minimum_required(VERSION 3.25)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${ARGN}\n${out}${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

set(build "${WORK_DIR}/build")
# No build type: no optimisation and no debug information, the quickest build
# of the libraries when they come from the source tree.
set(configure_args -S "${SOURCE_DIR}/tests/consumer" -B "${build}" -G "${GENERATOR}"
                   -D "CMAKE_CXX_COMPILER=${CXX}" -D CMAKE_BUILD_TYPE=
                   # The child must build as this build did: a flag such as
                   # -stdlib=libc++ changes the standard library it links with.
                   -D "CMAKE_CXX_FLAGS=${CXX_FLAGS}")
if(LAUNCHER)
  list(APPEND configure_args -D "CMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}")
endif()

if(MODE STREQUAL "installed")
  # A fresh prefix each time: the consumer must find what this build installs.
  set(prefix "${WORK_DIR}/prefix")
  file(REMOVE_RECURSE "${prefix}")
  run("Installing" "${CMAKE_COMMAND}" --install "${PROJECT_BUILD_DIR}" --prefix "${prefix}")
  foreach(installed IN ITEMS bin/zarn include/zarn/cli/cli.hpp include/zarn/cmdline/command_tree.hpp
                             include/zarn/harness/run_harness.hpp
                             include/zarn/harness/detail/enlisting.hpp
                             lib/cmake/zarn_cli/zarn_cli-config.cmake
                             lib/cmake/zarn_cli/zarn_cli-config-version.cmake
                             lib/cmake/zarn_cli/HarnessDiscoverTests.cmake)
    if(NOT EXISTS "${prefix}/${installed}")
      message(FATAL_ERROR "the install left out ${installed}")
    endif()
  endforeach()
  # Headers go under include/zarn/ only, and only the public ones: the
  # internals (the run, the reports, the options, the platform code) stay in
  # the source tree.
  file(GLOB_RECURSE headers RELATIVE "${prefix}/include" "${prefix}/include/*")
  foreach(header IN LISTS headers)
    if(NOT header MATCHES "^zarn/(cmdline|cli|harness)/" OR header MATCHES "/(run|report|options|platform)/")
      message(FATAL_ERROR "the install put a header where consumers would not expect it: include/${header}")
    endif()
  endforeach()
  list(APPEND configure_args -D "CMAKE_PREFIX_PATH=${prefix}" -D CMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
                             -D ZARN_SOURCE_DIR=)
else()
  list(APPEND configure_args -D "ZARN_SOURCE_DIR=${SOURCE_DIR}")
endif()

run("Configuring the consumer" "${CMAKE_COMMAND}" ${configure_args})
run("Building the consumer" "${CMAKE_COMMAND}" --build "${build}" --target consumer_test consumer_cases pkgtool)

# pkgtool parses into its structs, and prints help, completion scripts and a
# manual page that show its choices and its environment fallback.
function(expect_pkgtool what pattern)
  run("pkgtool ${what}" "${CMAKE_COMMAND}" -E env PKGTOOL_ROOT=/from/env "${build}/pkgtool" ${ARGN})
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "pkgtool ${what}: expected a match of\n${pattern}\nin:\n${output}")
  endif()
endfunction()
expect_pkgtool("parses" "^verbosity 2, timeout 30s\nroot /from/env\ninstall hello for aarch64, priority -5, dry run, forced\n$"
               -v install -nft aarch64 --priority -5 hello -v)
expect_pkgtool("help" "-t, --target <TARGET> +The machine to install for \\[one of: x86_64, aarch64,\n +riscv64\\] \\[default: x86_64\\]\n.*--root <DIR> +Where packages are installed \\[env: PKGTOOL_ROOT\\]"
               install --help)
# A document is printed alone, whatever the environment holds.
expect_pkgtool("manual page alone" "^\\.\\\\\" Generated from the command tree of pkgtool" generate man)
foreach(shell IN ITEMS bash zsh)
  expect_pkgtool("${shell} completion" "value_words=\\( 'x86_64' 'aarch64' 'riscv64' \\)" generate ${shell})
endforeach()
expect_pkgtool("fish completion" "-l 'target' -x -a '\\\\'x86_64\\\\' \\\\'aarch64\\\\' \\\\'riscv64\\\\''" generate fish)
expect_pkgtool("manual page" "The machine to install for\n\\[one of: x86_64, aarch64, riscv64\\]\n\\[default: x86_64\\]\n.*Where packages are installed\n\\[env: PKGTOOL_ROOT\\]\n"
               generate man)

# Each case is a test of its own, from either way of declaring cases; the
# ignored ones are listed and not run.
run("Listing the consumer's tests" "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" -N)
foreach(name IN ITEMS consumer.parses_a_send consumer.never_runs cases.parses_a_poll
                      cases.refuses_an_unknown_command cases.waits_for_a_reason
                      cases.counts_in_any_type/int cases.counts_in_any_type/long
                      cases.parses_each_command_in_its_own_section cases.matches_the_commands
                      cases.shows_a_line_diff cases.exits_apart cases.counts/1 cases.counts/2
                      cases.skips_on_this_machine cases.reads_the_set_up_command)
  string(REPLACE "." "\\." pattern "${name}")
  if(NOT output MATCHES "${pattern}")
    message(FATAL_ERROR "the consumer's case ${name} did not reach CTest:\n${output}")
  endif()
endforeach()
if(NOT output MATCHES "Total Tests: 15")
  message(FATAL_ERROR "the consumer's cases did not reach CTest one by one:\n${output}")
endif()
run("Testing the consumer" "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" --output-on-failure)
foreach(name IN ITEMS consumer.never_runs cases.waits_for_a_reason)
  string(REPLACE "." "\\." pattern "${name}")
  if(NOT output MATCHES "${pattern}[^\n]*Disabled")
    message(FATAL_ERROR "the ignored case ${name} did not show as disabled:\n${output}")
  endif()
endforeach()
# CTest tells a case that skipped itself from one that passed.
if(NOT output MATCHES "cases\\.skips_on_this_machine[^\n]*Skipped")
  message(FATAL_ERROR "the case that skips itself did not show as skipped:\n${output}")
endif()

# Suites and tags, repeated rounds, a suite's set-up and a listener, as a
# user runs them, in worker processes and in the harness's own process; and
# the listing for tools.
foreach(in_process IN ITEMS 0 1)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env HARNESS_TAGS=grammar,-slow HARNESS_REPEAT=2
                          HARNESS_IN_PROCESS=${in_process} "${build}/consumer_cases" --test-threads 1
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0
     OR NOT out MATCHES "running 1 test\ntest reads_the_set_up_command \\.\\.\\. ok\n"
     OR NOT out MATCHES "rounds: 2 ran, 0 with failures\n"
     OR NOT err STREQUAL "the listener heard 1 cases end\nthe listener heard 1 cases end\n")
    message(FATAL_ERROR "the tagged, repeated run (HARNESS_IN_PROCESS=${in_process}) went wrong "
                        "(${status}):\n${out}${err}")
  endif()
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env HARNESS_LIST_FORMAT=json HARNESS_SUITES=commands
                        "${build}/consumer_cases" --list
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES
   "^{\"cases\":\\[\n{\"name\":\"reads_the_set_up_command\",\"file\":\"[^\"]*consumer_cases_d\\.cpp\",\"line\":[1-9][0-9]*,\"column\":0,\"suite\":\"commands\",\"tags\":\\[\"fast\",\"grammar\"\\],\"kind\":\"test\",\"ignored\":false}\n\\]}\n$")
  message(FATAL_ERROR "the listing for tools went wrong (${status}):\n${out}${err}")
endif()
