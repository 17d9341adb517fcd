// Runs a function as a case of its own, the way the harness runs a declared
// case, for tests of what becomes of a case body.
#pragma once

#include "zarn/harness/test_descriptor.hpp"
#include "harness/run/case_runner.hpp"

namespace test_support {

inline zarn::harness::CaseResult run_body(zarn::harness::TestFn body, zarn::harness::MustFail must_fail = {}) {
  zarn::harness::TestDescriptor test;
  test.name = "body";
  test.function = body;
  test.must_fail = must_fail;
  return zarn::harness::run_case(test, zarn::harness::CaseMode::Run, {});
}

}  // namespace test_support
