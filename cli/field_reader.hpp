// The per-field rules of extraction: how one field of a command value is taken
// from its command's match result.
//
//   required(field, id)  string, u64, u32 or bool: the value, or MissingArgument
//                        "the following required argument was not provided: <id>"
//   optional(field, id)  optional string, u64 or path: the value or nothing
//   list(field, id)      list of strings: the words in order, or an empty list
//
// The first failure ends the extraction: later reads take nothing, and
// `failure` returns it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cmdline/matches.hpp"
#include "cmdline/parse_error.hpp"

namespace cli {

class FieldReader {
 public:
  explicit FieldReader(cmdline::Matches& matches) : matches_(matches) {}

  // Each read fills `field` from the value stored under `id`, unless an
  // earlier read failed.
  template <class T>
  void required(T& field, std::string_view id) {
    if (failure_) return;
    std::optional<T> value = matches_.take_one<T>(id);
    if (!value) {
      failure_ = cmdline::ParseError::missing_argument(id);
      return;
    }
    field = std::move(*value);
  }

  template <class T>
  void optional(std::optional<T>& field, std::string_view id) {
    if (failure_) return;
    field = matches_.take_one<T>(id);
  }

  void list(std::vector<std::string>& field, std::string_view id) {
    if (failure_) return;
    std::optional<std::vector<std::string>> words = matches_.take_all<std::string>(id);
    if (words) field = std::move(*words);
  }

  // The first failure, or nothing when every field was read.
  std::optional<cmdline::ParseError> failure() { return std::move(failure_); }

 private:
  cmdline::Matches& matches_;
  std::optional<cmdline::ParseError> failure_;
};

}  // namespace cli
