// A small registry of cases with known outcomes, run as a child process by the
// black-box tests: passing, failing (with output that is hard to embed in JSON
// or XML), must-fail, ignored, and one that ends the process at once.
#include <exception>
#include <iostream>

#include "zarn/harness/declare.hpp"
#include "zarn/harness/failure.hpp"
#include "zarn/harness/run_harness.hpp"

namespace {

void fails_plainly() { zarn::harness::fail("expected 1, got 2"); }

void fails_with_odd_output() {
  std::cout << "quote \" backslash \\ tab\t bell\x07 escape\x1b nul" << '\0' << " end\n";
  std::cout << "invalid utf-8: \xff\xc3( and a stray \x80 byte\n";
  std::cout << "markup: <tag attr='x'>&amp; ]]> done\n";
  std::cout << "non-ascii: caf\xc3\xa9 \xe2\x9c\x93\n";
  zarn::harness::fail("odd \"message\" <&> ]]> \x01 end");
}

void must_fail_and_does() { zarn::harness::fail("boom: the expected failure"); }

void must_fail_but_passes() {}

void ignored_with_reason() { zarn::harness::fail("ignored cases do not run by default"); }

void prints_and_passes() { std::cout << "hello from a passing case\n"; }

void terminates_process() {
  std::cout << "last words before terminate\n" << std::flush;
  std::terminate();
}

constexpr zarn::harness::TestDescriptor tests[] = {
    zarn::harness::test("fails_plainly", &fails_plainly),
    zarn::harness::test("fails_with_odd_output", &fails_with_odd_output),
    zarn::harness::ignored("ignored_with_reason", &ignored_with_reason, "needs a network"),
    zarn::harness::must_fail("must_fail_and_does", &must_fail_and_does, "expected failure"),
    zarn::harness::must_fail("must_fail_but_passes", &must_fail_but_passes),
    zarn::harness::test("prints_and_passes", &prints_and_passes),
    zarn::harness::ignored("terminates_process", &terminates_process, "ends the process"),
};

}  // namespace

int main(int argc, char** argv) { return zarn::harness::main(argc, argv, tests); }
