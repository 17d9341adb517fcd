// The shapes in which the suite's cases are written down: the argument vector,
// what the parse must yield, and the ordered checks on the fields found.
//
// Every type here is a literal type, so each case is a constant fixed when the
// program is built. Rows that can fail (a variant expectation, a check, a
// condition, a rejection) record the place where they stand in the source;
// that place is what a failure raised by the row reports.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <variant>

#include "zarn/cli/values.hpp"
#include "zarn/harness/source_location.hpp"

namespace cli_parse {

// A list of at most `Capacity` items held in place, so that a case needs no
// arrays of its own beside it.
template <class T, std::size_t Capacity>
class InlineList {
 public:
  constexpr InlineList() = default;
  constexpr InlineList(std::initializer_list<T> items) {
    // Evaluated while building a constant, this stops the build.
    if (items.size() > Capacity) throw std::length_error("InlineList: too many items");
    for (const T& item : items) items_[size_++] = item;
  }

  constexpr const T* begin() const { return items_.data(); }
  constexpr const T* end() const { return items_.data() + size_; }
  constexpr std::size_t size() const { return size_; }
  constexpr const T& operator[](std::size_t i) const { return items_[i]; }

 private:
  std::array<T, Capacity> items_{};
  std::size_t size_ = 0;
};

// The argument vector of a case; item 0 is the program name.
using Args = InlineList<std::string_view, 8>;

// --- Expected field values --------------------------------------------------

struct ExpectedText { std::string_view text; };             // a string field
struct ExpectedAbsent {};                                    // an optional field holding nothing
struct ExpectedPresentText { std::string_view text; };      // an optional string holding a text
struct ExpectedNumber { std::uint64_t number; };            // a u32 or u64 field
struct ExpectedPresentNumber { std::uint64_t number; };     // an optional u64 holding a number
struct ExpectedTexts { InlineList<std::string_view, 4> texts; };  // a list of strings

// The value an equality check expects, in the shape of the field it names.
// Written in a case as "text" (a string field), a number, `absent`,
// `present("text")`, `present(600)` or `texts("a", "b")`.
struct Expected {
  using Value = std::variant<ExpectedText, ExpectedAbsent, ExpectedPresentText, ExpectedNumber,
                             ExpectedPresentNumber, ExpectedTexts>;
  Value value;

  constexpr Expected() = default;
  template <std::size_t N>
  constexpr Expected(const char (&text)[N]) : value(ExpectedText{text}) {}
  constexpr Expected(std::uint64_t number) : value(ExpectedNumber{number}) {}
  constexpr Expected(ExpectedAbsent absent) : value(absent) {}
  constexpr Expected(ExpectedPresentText present) : value(present) {}
  constexpr Expected(ExpectedPresentNumber present) : value(present) {}
  constexpr Expected(ExpectedTexts texts) : value(texts) {}
};

inline constexpr ExpectedAbsent absent{};
constexpr ExpectedPresentText present(std::string_view text) { return {text}; }
constexpr ExpectedPresentNumber present(std::uint64_t number) { return {number}; }
template <class... Texts>
constexpr ExpectedTexts texts(const Texts&... items) {
  return {{std::string_view(items)...}};
}

// --- Checks on the fields of the variant found ------------------------------

struct Check {
  enum class Kind : std::uint8_t {
    Equals,   // the field equals `expected`
    IsSet,    // the flag field is true
    IsClear,  // the flag field is false
  };
  Kind kind = Kind::Equals;
  std::string_view field;
  Expected expected;
  zarn::harness::SourceLocation where;
};

constexpr Check equals(std::string_view field, Expected expected,
                       zarn::harness::SourceLocation where = zarn::harness::SourceLocation::current()) {
  return {Check::Kind::Equals, field, expected, where};
}
constexpr Check is_set(std::string_view flag,
                       zarn::harness::SourceLocation where = zarn::harness::SourceLocation::current()) {
  return {Check::Kind::IsSet, flag, {}, where};
}
constexpr Check is_clear(std::string_view flag,
                         zarn::harness::SourceLocation where = zarn::harness::SourceLocation::current()) {
  return {Check::Kind::IsClear, flag, {}, where};
}

// --- Which variant a case expects --------------------------------------------

namespace detail {
template <class Variant, class T>
struct VariantIndex;
template <class T, class... Alternatives>
struct VariantIndex<std::variant<Alternatives...>, T> {
  static constexpr std::size_t value = [] {
    constexpr bool matches[] = {std::is_same_v<T, Alternatives>...};
    std::size_t i = 0;
    while (i < sizeof...(Alternatives) && !matches[i]) ++i;
    return i;
  }();
  static constexpr bool found = value < sizeof...(Alternatives);
};
}  // namespace detail

// The variant a command case expects: a `Commands` tag and, for live commands,
// the `LiveCommands` tag inside `Live`. The parse, the presence of a command
// and the variant are checked here, so failures of those steps report this
// row's place.
struct VariantExpectation {
  static constexpr std::size_t kNoLiveTag = static_cast<std::size_t>(-1);

  std::size_t command_tag = 0;
  std::size_t live_tag = kNoLiveTag;
  std::string_view mismatch_prefix;
  // A value of the expected variant with every field at its default. Lets a
  // case's checks be matched against the variant's fields without a parse.
  zarn::cli::Commands (*blank)() = nullptr;
  zarn::harness::SourceLocation where;
};

// `expect<zarn::cli::Commands::Send>("expected Send, got ")`, or for a live command
// `expect<zarn::cli::LiveCommands::Start>("expected Live Start, got ")`.
template <class V>
constexpr VariantExpectation expect(std::string_view mismatch_prefix,
                                    zarn::harness::SourceLocation where =
                                        zarn::harness::SourceLocation::current()) {
  using CommandIndex = detail::VariantIndex<zarn::cli::Commands::Variant, V>;
  using LiveIndex = detail::VariantIndex<zarn::cli::LiveCommands::Variant, V>;
  static_assert(CommandIndex::found || LiveIndex::found, "not a command variant");
  VariantExpectation e;
  e.mismatch_prefix = mismatch_prefix;
  e.where = where;
  if constexpr (CommandIndex::found) {
    e.command_tag = CommandIndex::value;
    e.blank = [] { return zarn::cli::Commands{V{}}; };
  } else {
    e.command_tag = detail::VariantIndex<zarn::cli::Commands::Variant, zarn::cli::Commands::Live>::value;
    e.live_tag = LiveIndex::value;
    e.blank = [] { return zarn::cli::Commands{zarn::cli::Commands::Live{zarn::cli::LiveCommands{V{}}}}; };
  }
  return e;
}

// --- Cases --------------------------------------------------------------------

// Parses, expects a command of one variant, then runs its checks in order.
struct CommandCase {
  Args args;
  VariantExpectation expect;
  InlineList<Check, 8> checks;
};

// One condition on the parsed `Cli`, tested as a whole; its failure text is
// the condition's own source text.
struct Condition {
  bool (*holds)(const zarn::cli::Cli& cli) = nullptr;
  std::string_view text;
  zarn::harness::SourceLocation where;
};

// CLI_PARSE_CONDITION(cli.command == Commands{Commands::GsdSetup{}}) makes a
// `Condition` whose text is exactly the expression as written, with the parsed
// value in scope as `cli`.
#define CLI_PARSE_CONDITION(...)                                                        \
  ::cli_parse::Condition {                                                              \
    [](const ::zarn::cli::Cli& cli) -> bool { return (__VA_ARGS__); }, #__VA_ARGS__,          \
        ::zarn::harness::SourceLocation::current()                                            \
  }

// Parses (the parse must succeed and name a command), then tests the condition.
struct ConditionCase {
  Args args;
  Condition condition;
};

// The failure of a case that expects its argument vector to be refused.
struct Rejection {
  std::string_view message_if_accepted;
  zarn::harness::SourceLocation where;
};

constexpr Rejection fail_with(std::string_view message_if_accepted,
                              zarn::harness::SourceLocation where = zarn::harness::SourceLocation::current()) {
  return {message_if_accepted, where};
}

// Passes when the parse fails, for any reason; fails when it succeeds.
struct RejectionCase {
  Args args;
  Rejection if_accepted;
};

}  // namespace cli_parse
