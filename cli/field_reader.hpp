// The per-field rules of extraction: how one field of a command value is taken
// from its command's match result.
//
//   required<T>(id)  string, u64, u32 or bool: the value, or MissingArgument
//                    "the following required argument was not provided: <id>"
//   optional<T>(id)  optional string, u64 or path: the value or nothing
//   list(id)         list of strings: the words in order, or an empty list
//
// The first failure ends the extraction: later reads take nothing, and
// `finish` returns that failure instead of the value built.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cmdline/matches.hpp"
#include "cmdline/parse_error.hpp"
#include "cmdline/result.hpp"

namespace cli {

class FieldReader {
 public:
  explicit FieldReader(cmdline::Matches& matches) : matches_(matches) {}

  template <class T>
  T required(std::string_view id) {
    if (failure_) return T{};
    std::optional<T> value = matches_.take_one<T>(id);
    if (!value) {
      failure_ = cmdline::ParseError::missing_argument(id);
      return T{};
    }
    return std::move(*value);
  }

  template <class T>
  std::optional<T> optional(std::string_view id) {
    if (failure_) return std::nullopt;
    return matches_.take_one<T>(id);
  }

  std::vector<std::string> list(std::string_view id) {
    if (failure_) return {};
    std::optional<std::vector<std::string>> words = matches_.take_all<std::string>(id);
    return words ? std::move(*words) : std::vector<std::string>{};
  }

  // `Out{value}` when every field was read, else the first failure.
  template <class Out, class Value>
  cmdline::Result<Out> finish(Value value) {
    if (failure_) return std::move(*failure_);
    return Out{std::move(value)};
  }

 private:
  cmdline::Matches& matches_;
  std::optional<cmdline::ParseError> failure_;
};

}  // namespace cli
