// Runs a function as a case of its own, the way the harness runs a declared
// case, for tests of what becomes of a case body.
#pragma once

#include "zarn/harness/test_descriptor.hpp"
#include "harness/run/case_runner.hpp"

namespace test_support {

inline harness::CaseResult run_body(harness::TestFn body, harness::MustFail must_fail = {}) {
  harness::TestDescriptor test;
  test.name = "body";
  test.function = body;
  test.must_fail = must_fail;
  return harness::run_case(test, harness::CaseMode::Run, {});
}

}  // namespace test_support
