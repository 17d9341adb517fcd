// `Matches`: what matching found for one command level: the values stored under
// each argument id (given on the command line, or filled in from a default or,
// for a flag, false) and the chosen subcommand with its own `Matches`.
//
// A program reads it with four calls: `take_subcommand`, `take_one`,
// `take_all` and `contains`; a typed declaration (declaration.hpp) reads it
// for you. Every take removes what it returns, and values are moved out,
// never copied. How matching records the values is its own business. Ids and subcommand names are views of the tree's
// static texts, which outlive the tree itself.
//
// The bookkeeping of a match (the value records and the match results of the
// subcommand levels) comes from a memory resource chosen by whoever creates
// the root: the heap by default, or an arena that lives as long as the parse,
// so that a parse needs no heap allocation beyond the texts it returns.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zarn/cmdline/detail/same_text.hpp"
#include "zarn/cmdline/value_type.hpp"

namespace zarn::cmdline {

struct SubcommandMatch;
class Matches;

namespace detail {
class MatchRecorder;
class FieldReader;
}  // namespace detail

// Destroys a subcommand level's match result and gives its memory back to the
// resource it came from.
struct ReleaseLevel {
  std::pmr::memory_resource* resource = nullptr;
  void operator()(Matches* level) const;
};

class Matches {
 public:
  Matches() = default;
  // A match result whose records, and those of its subcommand levels, come
  // from `arena`, which must outlive it.
  explicit Matches(std::pmr::memory_resource* arena) : values_(arena) {}
  Matches(Matches&&) noexcept = default;
  Matches& operator=(Matches&&) noexcept = default;
  ~Matches();

  // Whether any value not yet taken is stored under `id`.
  bool contains(std::string_view id) const;

  // The canonical name of the chosen subcommand, without taking it; nothing
  // when no subcommand was chosen (or it was already taken).
  std::optional<std::string_view> subcommand_name() const;
  // Removes and returns the chosen subcommand, or nothing.
  std::optional<SubcommandMatch> take_subcommand();

  // Removes and returns the value stored under `id`, or nothing. T must be the
  // C++ type of the argument's value type (std::string for Text,
  // std::filesystem::path for Path, std::uint64_t, std::uint32_t,
  // std::int64_t, double, bool): any other type is a programming defect and
  // asserts.
  template <class T>
  std::optional<T> take_one(std::string_view id);

  // Removes and returns every value stored under `id` in command-line order,
  // or nothing when none is stored. T as for take_one (Text or Path values).
  template <class T>
  std::optional<std::vector<T>> take_all(std::string_view id);

 private:
  // Matching stores values (cmdline/match_recorder.hpp); a typed declaration
  // reads them into the fields of its struct (detail/field_reader.hpp).
  friend class detail::MatchRecorder;
  friend class detail::FieldReader;

  // One stored value. Text and Path values keep the word; numbers and flags
  // keep their bits in `number` (a flag: 0 or 1; I64 and F64 as the bits of
  // their own type). Words that a list argument took one after another share
  // one record (`is_list`), in order, so that taking the list moves them out
  // together. A value that was taken stays in place, marked, so that a take
  // moves nothing but the value it returns.
  struct Record {
    std::string_view id;
    ValueType type = ValueType::Text;
    bool taken = false;
    std::string text;
    std::uint64_t number = 0;
    bool is_list = false;
    std::vector<std::string> words;

    // Records are made only through these constructors: a blank one made by
    // value-initialisation would be zero-filled whole before its members are
    // set, a block store that cost more than the rest of storing a flag.
    Record(std::string_view value_id, ValueType value_type) : id(value_id), type(value_type) {}
    // A record holding one word, whose text is made from the word in place.
    Record(std::string_view value_id, ValueType value_type, std::string_view word)
        : id(value_id), type(value_type), text(word) {}
  };

  // Sets the chosen subcommand by its canonical name and returns its Matches,
  // which draws on the same memory resource as this one.
  Matches& set_subcommand(std::string_view name);

  template <class T>
  static T convert(Record& value);
  // The first value not yet taken under `id`, marked taken together with any
  // later record under the same id; nullptr when there is none.
  Record* take_record(std::string_view id, ValueType type);
  // A blank record appended in place, so that storing moves nothing.
  Record& new_record(std::string_view id, ValueType type) { return values_.emplace_back(id, type); }
  // Whether a stored record's id is `id`. Ids are usually the same static
  // text, so the address is compared before the bytes.
  static bool same_id(std::string_view stored, std::string_view id) { return same_text(stored, id); }

  std::pmr::vector<Record> values_;
  std::string_view subcommand_name_;
  std::unique_ptr<Matches, ReleaseLevel> subcommand_;
};

struct SubcommandMatch {
  std::string_view name;
  Matches matches;
};

template <class T>
T Matches::convert(Record& value) {
  assert(value.type == ValueTypeOf<T>::value && "take with a type other than the argument's definition");
  value.taken = true;
  if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::filesystem::path>) {
    // A single take of a list reads its first word.
    std::string& text = value.is_list ? value.words.front() : value.text;
    if constexpr (std::is_same_v<T, std::string>) {
      return std::move(text);
    } else {
      return std::filesystem::path(std::move(text));
    }
  } else if constexpr (std::is_same_v<T, bool>) {
    return value.number != 0;
  } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
    return std::bit_cast<T>(value.number);
  } else {
    return static_cast<T>(value.number);
  }
}

template <class T>
std::optional<T> Matches::take_one(std::string_view id) {
  for (auto value = values_.begin(); value != values_.end(); ++value) {
    if (value->taken || !same_id(value->id, id)) continue;
    std::optional<T> taken(convert<T>(*value));
    // Later records under the same id (a list split by other values) go too.
    for (++value; value != values_.end(); ++value) {
      if (same_id(value->id, id)) value->taken = true;
    }
    return taken;
  }
  return std::nullopt;
}

template <class T>
std::optional<std::vector<T>> Matches::take_all(std::string_view id) {
  static_assert(std::is_same_v<T, std::string> || std::is_same_v<T, std::filesystem::path>,
                "lists hold text or paths");
  std::size_t count = 0;
  std::size_t records = 0;
  Record* last = nullptr;
  for (Record& value : values_) {
    if (value.taken || !same_id(value.id, id)) continue;
    count += value.is_list ? value.words.size() : 1;
    ++records;
    last = &value;
  }
  if (records == 0) return std::nullopt;
  if constexpr (std::is_same_v<T, std::string>) {
    // The common case, a list given in one run: its words move out at once.
    if (records == 1 && last->is_list) {
      assert(last->type == ValueType::Text && "take with a type other than the argument's definition");
      last->taken = true;
      return std::move(last->words);
    }
  }
  std::vector<T> taken;
  taken.reserve(count);
  for (Record& value : values_) {
    if (value.taken || !same_id(value.id, id)) continue;
    if (!value.is_list) {
      taken.push_back(convert<T>(value));
      continue;
    }
    assert(value.type == ValueTypeOf<T>::value && "take with a type other than the argument's definition");
    value.taken = true;
    for (std::string& word : value.words) taken.push_back(T(std::move(word)));
  }
  return taken;
}

}  // namespace zarn::cmdline
