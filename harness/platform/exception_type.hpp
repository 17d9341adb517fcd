// The type of the exception being handled, by a readable name: what a check
// shows when an expression threw something it did not expect.
#pragma once

#include <string>

namespace zarn::harness::platform {

// The demangled name of the type of the exception the calling thread is
// handling ("std::runtime_error", "int"), or "an unknown type" when it cannot
// be told. Call only inside a catch block.
std::string current_exception_type_name();

}  // namespace zarn::harness::platform
