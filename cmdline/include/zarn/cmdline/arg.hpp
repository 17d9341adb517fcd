// `Arg`: the definition of one argument of a command, declared as a chain of
// setters on a literal value:
//
//   Arg::option("timeout").long_name("timeout").placeholder("TIMEOUT")
//       .value_type(ValueType::U64).default_value("500").help("...")
//
// Every text is held as a `std::string_view` and must outlive every tree and
// match result that uses it; the grammar passes static literals only, so
// building a tree copies no text.
//
// The setters never refuse: a definition that cannot work (a flag with a
// default, a short name '-', a default outside the choices) is refused by the
// tree it is added to, with a message naming it (cmdline/command_tree.hpp).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

#include "zarn/cmdline/value_type.hpp"

namespace zarn::cmdline {

enum class ArgKind : std::uint8_t {
  Positional,  // filled by plain words, in definition order
  Option,      // --long value, --long=value, -s value, -svalue, -s=value
  Flag,        // --long or -s, no value: false when absent, true when given
};

class Arg {
 public:
  static constexpr Arg positional(std::string_view id) { return Arg(id, ArgKind::Positional, ValueType::Text); }
  static constexpr Arg option(std::string_view id) { return Arg(id, ArgKind::Option, ValueType::Text); }
  static constexpr Arg flag(std::string_view id) { return Arg(id, ArgKind::Flag, ValueType::Bool); }

  // "--name"; written without the two hyphens.
  constexpr Arg long_name(std::string_view name) const { Arg a = *this; a.long_name_ = name; return a; }
  // "-c"; a short name is one character other than '-'.
  constexpr Arg short_name(char c) const { Arg a = *this; a.short_name_ = c; return a; }
  // The upper-case name shown for the value in help and usage, e.g. "ID".
  constexpr Arg placeholder(std::string_view text) const { Arg a = *this; a.placeholder_ = text; return a; }
  constexpr Arg help(std::string_view text) const { Arg a = *this; a.help_ = text; return a; }
  // The value type of a positional or option. A flag is always Bool (or U64
  // when counted). An I64 or F64 value may begin with "-": "-5" after an
  // option that takes one is its value, not an option.
  constexpr Arg value_type(ValueType type) const { Arg a = *this; a.type_ = type; return a; }
  // Stored when the argument is absent; read through the value type like a
  // given word.
  constexpr Arg default_value(std::string_view text) const {
    Arg a = *this; a.default_ = text; a.has_default_ = true; return a;
  }
  constexpr Arg required() const { Arg a = *this; a.required_ = true; return a; }
  // A positional that takes every remaining positional word (one or more).
  constexpr Arg many() const { Arg a = *this; a.many_ = true; return a; }
  // A list positional after whose first word every later word of the command
  // line is one of its values, even a word that begins with "-".
  constexpr Arg trailing() const { Arg a = many(); a.trailing_ = true; return a; }
  // An option that may be given any number of times; its values are kept in
  // command-line order and taken as a list (`take_all`). Text or Path only.
  constexpr Arg repeatable() const { return many(); }
  // A flag that counts how often it is given ("-v -v", "-vv" where short
  // flags group): a U64, 0 when absent, never refused as repeated.
  constexpr Arg counted() const { Arg a = *this; a.counted_ = true; a.type_ = ValueType::U64; return a; }
  // The only values the argument accepts, compared byte for byte; any other
  // word is refused with the list and the closest choice. Text only. The
  // table must outlive the tree (a static table).
  constexpr Arg choices(std::span<const std::string_view> table) const { Arg a = *this; a.choices_ = table; return a; }
  // A named group within the command, for a reader of the tree (a program's
  // own help, a checker of its own rules); it places no constraint on the
  // command line. A command has any number of them.
  constexpr Arg group(std::string_view id) const { Arg a = *this; a.group_ = id; return a; }
  // Where the value comes from when the command line does not give it: the
  // environment variable of that name, when it is set and not empty. Read
  // through the value type like a given word; help and the manual page show
  // it. A default, if any, applies only when the variable is unset too.
  constexpr Arg env(std::string_view variable) const { Arg a = *this; a.env_ = variable; return a; }
  // An option or flag of this command that its subcommands accept too, at any
  // depth below it ("tool --root /x install" and "tool install --root /x"),
  // stored with this command's values.
  constexpr Arg global() const { Arg a = *this; a.global_ = true; return a; }
  // The least and greatest value an I64 (or F64) argument accepts; a value
  // outside is refused with both bounds. Whole-number bounds ("range(-20,
  // 19)") suit either type; a bound with a fraction suits F64 only.
  template <class Low, class High>
    requires std::is_arithmetic_v<Low> && std::is_arithmetic_v<High>
  constexpr Arg range(Low min, High max) const {
    Arg a = *this;
    a.has_range_ = true;
    if constexpr (std::is_integral_v<Low> && std::is_integral_v<High>) {
      a.int_min_ = static_cast<std::int64_t>(min);
      a.int_max_ = static_cast<std::int64_t>(max);
      a.whole_range_ = true;
    }
    a.float_min_ = static_cast<double>(min);
    a.float_max_ = static_cast<double>(max);
    return a;
  }

  constexpr std::string_view id() const { return id_; }
  constexpr ArgKind kind() const { return kind_; }
  constexpr std::string_view long_name() const { return long_name_; }
  constexpr char short_name() const { return short_name_; }
  constexpr std::string_view placeholder() const { return placeholder_; }
  constexpr std::string_view help() const { return help_; }
  constexpr ValueType value_type() const { return type_; }
  constexpr bool has_default() const { return has_default_; }
  constexpr std::string_view default_value() const { return default_; }
  constexpr bool is_required() const { return required_; }
  // A list: a positional taking the remaining words, or a repeatable option.
  constexpr bool is_many() const { return many_; }
  constexpr bool is_trailing() const { return trailing_; }
  constexpr bool is_counted() const { return counted_; }
  constexpr std::span<const std::string_view> choices() const { return choices_; }
  constexpr bool has_choices() const { return !choices_.empty(); }
  // Empty unless set.
  constexpr std::string_view group() const { return group_; }
  constexpr bool takes_value() const { return kind_ != ArgKind::Flag; }
  // Empty unless set.
  constexpr std::string_view env() const { return env_; }
  constexpr bool has_env() const { return !env_.empty(); }
  constexpr bool is_global() const { return global_; }
  constexpr bool has_range() const { return has_range_; }
  // Whether the range was given in whole numbers, as an I64 argument needs.
  constexpr bool has_whole_range() const { return whole_range_; }
  constexpr std::int64_t int_min() const { return int_min_; }
  constexpr std::int64_t int_max() const { return int_max_; }
  constexpr double float_min() const { return float_min_; }
  constexpr double float_max() const { return float_max_; }

 private:
  constexpr Arg(std::string_view id, ArgKind kind, ValueType type) : id_(id), kind_(kind), type_(type) {}

  std::string_view id_;
  std::string_view long_name_;
  std::string_view placeholder_;
  std::string_view help_;
  std::string_view default_;
  std::string_view group_;
  std::string_view env_;
  std::span<const std::string_view> choices_;
  std::int64_t int_min_ = 0;
  std::int64_t int_max_ = 0;
  double float_min_ = 0;
  double float_max_ = 0;
  ArgKind kind_;
  ValueType type_;
  char short_name_ = '\0';
  bool has_default_ = false;
  bool required_ = false;
  bool many_ = false;
  bool trailing_ = false;
  bool counted_ = false;
  bool global_ = false;
  bool has_range_ = false;
  bool whole_range_ = false;
};

}  // namespace zarn::cmdline
