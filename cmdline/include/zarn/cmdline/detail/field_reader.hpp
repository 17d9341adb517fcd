// What a typed declaration needs of the machinery to read a parse into its
// struct (zarn/cmdline/extract.hpp): one field at a time, chosen by the
// field's type.
//
//   plain types (text, path, numbers, bool)   the value, or MissingArgument
//                                             "the following required argument was not provided: <id>"
//   std::optional<T>                          the value or nothing
//   std::vector<T> (a list)                   the words in order, or an empty list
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
#include <utility>
#include <vector>

#include "zarn/cmdline/matches.hpp"
#include "zarn/cmdline/parse_error.hpp"

namespace zarn::cmdline::detail {

class FieldReader {
 public:
  explicit FieldReader(Matches& matches) : matches_(matches) {}

  // Each read fills `field` from the value stored under `id`, unless an
  // earlier read failed.
  void read(std::string& field, std::string_view id);
  void read(std::filesystem::path& field, std::string_view id);
  void read(std::uint64_t& field, std::string_view id);
  void read(std::uint32_t& field, std::string_view id);
  void read(std::int64_t& field, std::string_view id);
  void read(double& field, std::string_view id);
  void read(bool& field, std::string_view id);
  void read(std::optional<std::string>& field, std::string_view id);
  void read(std::optional<std::filesystem::path>& field, std::string_view id);
  void read(std::optional<std::uint64_t>& field, std::string_view id);
  void read(std::optional<std::uint32_t>& field, std::string_view id);
  void read(std::optional<std::int64_t>& field, std::string_view id);
  void read(std::optional<double>& field, std::string_view id);
  void read(std::vector<std::string>& field, std::string_view id);
  void read(std::vector<std::filesystem::path>& field, std::string_view id);

  // The commands below, filled by `extract` from the same match result,
  // unless an earlier read failed.
  template <class Union>
  void read_nested(Union& field, std::optional<ParseError> (*extract)(Matches&, Union&)) {
    if (!failure_) failure_ = extract(matches_, field);
  }

  // The first failure, or nothing when every field was read.
  std::optional<ParseError> failure() { return std::move(failure_); }

 private:
  template <class T>
  void read_required(T& field, std::string_view id);
  template <class T>
  void read_optional(std::optional<T>& field, std::string_view id);
  // Moves the value stored under `id` into `out` and returns true, or
  // returns false and leaves `out` as it was.
  template <class T>
  bool take_into(T& out, std::string_view id);

  Matches& matches_;
  std::optional<ParseError> failure_;
};

}  // namespace zarn::cmdline::detail
