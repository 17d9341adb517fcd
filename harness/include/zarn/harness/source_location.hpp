// `SourceLocation`: a place in the source, the one way the harness holds one:
// where a failure is raised, where a check or a section stands, where a case
// is declared.
//
// It stands in for std::source_location, which one of our supported standard
// library and compiler pairings does not provide; `current()` used as a default
// argument captures the caller's place in the same way. It stays as small as a
// pointer and two numbers, since checks hand it over on their passing path.
#pragma once

#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace zarn::harness {

struct SourceLocation {
  // Text that lives as long as the program, as __FILE__ and `current()` give:
  // a place is kept after the code that made it has returned.
  const char* file = "";
  unsigned line = 0;
  unsigned column = 0;  // 0 where the column is not known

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

}  // namespace zarn::harness

// The file and line where a macro is used; its column is not known (0).
#define HARNESS_DETAIL_HERE (::zarn::harness::SourceLocation{__FILE__, __LINE__, 0})
