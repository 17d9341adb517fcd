// The exception's type through the Itanium C++ ABI, which g++ and clang share
// on the systems we build for: its runtime keeps the type of the exception in
// flight, and its demangler turns the type's name into the one in the source.
#include "harness/platform/exception_type.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace zarn::harness::platform {

std::string current_exception_type_name() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (type == nullptr) return "an unknown type";
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(type->name());
}

}  // namespace zarn::harness::platform
