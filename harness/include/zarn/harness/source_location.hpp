// `SourceLocation`: the file, line and column where a failure is raised.
//
// It stands in for std::source_location, which one of our supported standard
// library and compiler pairings does not provide; `current()` used as a default
// argument captures the caller's place in the same way.
#pragma once

#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace harness {

struct SourceLocation {
  const char* file = "";
  unsigned line = 0;
  unsigned column = 0;

#if defined(__cpp_lib_source_location)
  static constexpr SourceLocation current(
      std::source_location here = std::source_location::current()) noexcept {
    return {here.file_name(), static_cast<unsigned>(here.line()),
            static_cast<unsigned>(here.column())};
  }
#else
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE(),
                                          unsigned column = __builtin_COLUMN()) noexcept {
    return {file, line, column};
  }
#endif
};

}  // namespace harness
