// The per-field rules of extraction: how one field of a command value is taken
// from its command's match result, chosen by the field's type.
//
//   string, u64, u32, bool         the value, or MissingArgument
//                                  "the following required argument was not provided: <id>"
//   optional string, u64 or path   the value or nothing
//   list of strings                the words in order, or an empty list
//
// The first failure ends the extraction: later reads take nothing, and
// `failure` returns it. Each read is one out-of-line call that moves the stored
// value straight into the field, so a command's extraction is a short list of
// calls rather than a copy of the take code per field.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/cmdline/matches.hpp"
#include "zarn/cmdline/parse_error.hpp"

namespace zarn::cli {

class FieldReader {
 public:
  explicit FieldReader(zarn::cmdline::Matches& matches) : matches_(matches) {}

  // Each read fills `field` from the value stored under `id`, unless an
  // earlier read failed.
  void read(std::string& field, std::string_view id);
  void read(std::uint64_t& field, std::string_view id);
  void read(std::uint32_t& field, std::string_view id);
  void read(bool& field, std::string_view id);
  void read(std::optional<std::string>& field, std::string_view id);
  void read(std::optional<std::uint64_t>& field, std::string_view id);
  void read(std::optional<std::filesystem::path>& field, std::string_view id);
  void read(std::vector<std::string>& field, std::string_view id);

  // A nested union of commands, filled by `extract` from the same match
  // result, unless an earlier read failed.
  template <class Union>
  void read_nested(Union& field, std::optional<zarn::cmdline::ParseError> (*extract)(zarn::cmdline::Matches&, Union&)) {
    if (!failure_) failure_ = extract(matches_, field);
  }

  // The first failure, or nothing when every field was read.
  std::optional<zarn::cmdline::ParseError> failure() { return std::move(failure_); }

 private:
  template <class T>
  void read_required(T& field, std::string_view id);
  template <class T>
  void read_optional(std::optional<T>& field, std::string_view id);

  zarn::cmdline::Matches& matches_;
  std::optional<zarn::cmdline::ParseError> failure_;
};

}  // namespace zarn::cli
