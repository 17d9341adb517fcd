// The harness entry for a static registry.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "zarn/harness/test_descriptor.hpp"

namespace zarn::harness {

// Reads the command line (`args[0]` is the program's path) and the environment,
// selects cases from `registry`, runs them and writes the report. Returns
// normally when every selected case passed, or when it only printed help or a
// listing; in every other outcome it ends the process with status 101.
void run_harness(std::span<const std::string> args, std::span<const TestDescriptor> registry);
// The same for a registry held as pointers, such as `enlisted_cases()`.
void run_harness(std::span<const std::string> args, std::span<const TestDescriptor* const> registry);

// The command line recorded by `main` (empty before it runs): lets a case
// start its own program again as a child process.
std::span<const std::string> command_line();

// The process entry for a registry: names the main thread "main", runs
// `run_harness` inside a failure guard (an escaping failure prints its notice on
// the error stream and ends with 101), flushes the standard output and returns
// 0. Use as `int main(int argc, char** argv) { return zarn::harness::main(argc, argv, tests); }`.
int main(int argc, char** argv, std::span<const TestDescriptor> registry);
int main(int argc, char** argv, std::span<const TestDescriptor* const> registry);

}  // namespace zarn::harness
