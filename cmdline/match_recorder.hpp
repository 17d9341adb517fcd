// How matching stores what it finds into a `Matches`: the one way into a match
// result's records, kept out of the public header so that a program reading a
// parse sees only the takes. Tests that build a match result by hand use it
// too.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "zarn/cmdline/matches.hpp"

namespace zarn::cmdline::detail {

class MatchRecorder {
 public:
  using Record = Matches::Record;

  static void reserve(Matches& m, std::size_t count) { m.values_.reserve(count); }
  static void add_text(Matches& m, std::string_view id, std::string text, ValueType type = ValueType::Text) {
    assert(type == ValueType::Text || type == ValueType::Path);
    m.new_record(id, type).text = std::move(text);
  }
  // Like add_text, copying the word straight into the record's own text.
  static void add_word(Matches& m, std::string_view id, std::string_view word, ValueType type = ValueType::Text) {
    assert(type == ValueType::Text || type == ValueType::Path);
    m.values_.emplace_back(id, type, word);
  }
  // Stores one word of a list argument; it joins the record of the words
  // stored just before it under the same id. `room`: how many more words the
  // list may take, reserved when a record is started.
  static void add_list_word(Matches& m, std::string_view id, std::string word, ValueType type = ValueType::Text,
                            std::size_t room = 0) {
    assert(type == ValueType::Text || type == ValueType::Path);
    auto& values = m.values_;
    if (values.empty() || !values.back().is_list || values.back().taken || !Matches::same_id(values.back().id, id)) {
      Record& list = m.new_record(id, type);
      list.is_list = true;
      list.words.reserve(room);
    }
    values.back().words.push_back(std::move(word));
  }
  // A number as its type keeps it: U64 and U32 as they are, I64 and F64 as
  // the bits of their own type.
  static void add_number(Matches& m, std::string_view id, std::uint64_t bits, ValueType type = ValueType::U64) {
    assert(type == ValueType::U64 || type == ValueType::U32 || type == ValueType::I64 || type == ValueType::F64);
    m.new_record(id, type).number = bits;
  }
  // One more occurrence of a counted flag: its U64 record goes up by one, or
  // starts at one.
  static void add_count(Matches& m, std::string_view id) {
    for (Record& value : m.values_) {
      if (!value.taken && Matches::same_id(value.id, id)) {
        ++value.number;
        return;
      }
    }
    add_number(m, id, 1, ValueType::U64);
  }
  static void add_flag(Matches& m, std::string_view id, bool set) {
    m.new_record(id, ValueType::Bool).number = set ? 1u : 0u;
  }
  // Sets the chosen subcommand by its canonical name and returns its Matches,
  // which draws on the same memory resource as this one.
  static Matches& set_subcommand(Matches& m, std::string_view name) { return m.set_subcommand(name); }
  // The chosen subcommand's level, or nullptr.
  static Matches* subcommand_level(Matches& m) { return m.subcommand_.get(); }

  // Every record stored, in the order it was stored; taken ones are marked.
  static std::span<const Record> records(const Matches& m) { return m.values_; }
};

}  // namespace zarn::cmdline::detail
