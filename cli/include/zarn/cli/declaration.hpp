// How a zarn command is declared: once, beside the struct that receives its
// value. A command's declaration holds its name, about text, aliases, hidden
// state and settings, and binds each argument to the member that receives it:
//
//   static constexpr auto declare() {
//     return grammar::command<Send>("send")
//         .about("Send a message to a target perch (fire-and-forget)")
//         .alias("deliver")
//         .fields(grammar::positional(&Send::target, "target").placeholder("TARGET"),
//                 grammar::flag(&Send::deferred, "deferred").long_name("deferred").help("..."));
//   }
//
// Everything else derives from it at compile time: the argument table and the
// command of the parser's tree (`kCommand<Send>`), the field visitor of
// rendering (`visit_fields`), extraction and the name of each variant in its
// union. The member's type says how its argument is read:
//
//   member type                           value type   when the command line gives nothing
//   std::string, std::uint64_t,           text, u64,   required, unless the argument has a
//   std::uint32_t                         u32          default (then the default)
//   bool (a flag)                         flag         false
//   std::optional<std::string>,           text, u64,   nothing
//   std::optional<std::uint64_t>,         path
//   std::optional<std::filesystem::path>
//   std::vector<std::string> (a list)     text         an empty list
//
// A member holding a nested union of commands is bound with `subcommands`: its
// commands become the subcommands of this one, in the union's order.
//
// The group of a command with fields is named after its variant (`Send::name`);
// a command without fields has none. Every text is a static literal.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "zarn/cmdline/arg.hpp"
#include "zarn/cmdline/command.hpp"
#include "zarn/cmdline/value_type.hpp"

namespace zarn::cli::grammar {

// How a field is read, by the type of its member.
enum class FieldShape : std::uint8_t {
  Plain,     // always holds a value after extraction: required, defaulted or a flag
  Optional,  // nothing when the command line gives nothing
  List,      // every word, in command-line order
};

// The member types a field can have; any other type does not compile.
template <class Member>
struct FieldTraits;
template <class Member, FieldShape kShape>
struct FieldTraitsOf {
  static constexpr FieldShape shape = kShape;
  static constexpr zarn::cmdline::ValueType type = zarn::cmdline::ValueTypeOf<Member>::value;
};
template <> struct FieldTraits<std::string> : FieldTraitsOf<std::string, FieldShape::Plain> {};
template <> struct FieldTraits<std::uint64_t> : FieldTraitsOf<std::uint64_t, FieldShape::Plain> {};
template <> struct FieldTraits<std::uint32_t> : FieldTraitsOf<std::uint32_t, FieldShape::Plain> {};
template <> struct FieldTraits<bool> : FieldTraitsOf<bool, FieldShape::Plain> {};
template <> struct FieldTraits<std::optional<std::string>> : FieldTraitsOf<std::string, FieldShape::Optional> {};
template <> struct FieldTraits<std::optional<std::uint64_t>> : FieldTraitsOf<std::uint64_t, FieldShape::Optional> {};
template <>
struct FieldTraits<std::optional<std::filesystem::path>>
    : FieldTraitsOf<std::filesystem::path, FieldShape::Optional> {};
template <> struct FieldTraits<std::vector<std::string>> : FieldTraitsOf<std::string, FieldShape::List> {};

// One argument bound to the member of `Value` that receives it. The setters
// are those of `zarn::cmdline::Arg`; the value type and whether the argument is
// required come from the member's type.
template <class Value, class Member>
class Field {
 public:
  using Traits = FieldTraits<Member>;

  constexpr Field(Member Value::*member, zarn::cmdline::Arg arg) : member_(member), arg_(arg) {}

  constexpr Field long_name(std::string_view name) const { return {member_, arg_.long_name(name)}; }
  constexpr Field short_name(char name) const { return {member_, arg_.short_name(name)}; }
  constexpr Field placeholder(std::string_view text) const { return {member_, arg_.placeholder(text)}; }
  constexpr Field help(std::string_view text) const { return {member_, arg_.help(text)}; }
  constexpr Field default_value(std::string_view text) const {
    assert(Traits::shape == FieldShape::Plain && "only a field that always holds a value takes a default");
    return {member_, arg_.default_value(text)};
  }
  // A list that takes every later word of the command line once it has begun.
  constexpr Field trailing() const { return {member_, arg_.trailing()}; }

  constexpr std::string_view id() const { return arg_.id(); }
  constexpr Member Value::*member() const { return member_; }
  // The argument as the parser's tree holds it: a plain value without a
  // default must be given, since nothing else could fill its member.
  constexpr zarn::cmdline::Arg arg() const {
    assert((Traits::shape == FieldShape::List) == arg_.is_many() && "a list member takes a list argument");
    if (Traits::shape == FieldShape::Plain && arg_.takes_value() && !arg_.has_default()) return arg_.required();
    return arg_;
  }

 private:
  Member Value::*member_;
  zarn::cmdline::Arg arg_;
};

// A member holding a nested union of commands, whose commands are the
// subcommands of the command declared.
template <class Value, class Union>
class Subcommands {
 public:
  using Nested = Union;
  constexpr Subcommands(Union Value::*member, std::string_view id) : member_(member), id_(id) {}
  constexpr std::string_view id() const { return id_; }
  constexpr Union Value::*member() const { return member_; }

 private:
  Union Value::*member_;
  std::string_view id_;
};

namespace detail {

template <class Member>
constexpr zarn::cmdline::Arg typed(zarn::cmdline::Arg arg) {
  constexpr zarn::cmdline::ValueType type = FieldTraits<Member>::type;
  return type == zarn::cmdline::ValueType::Text ? arg : arg.value_type(type);
}

}  // namespace detail

// A word in its place among the command's positionals.
template <class Value, class Member>
constexpr Field<Value, Member> positional(Member Value::*member, std::string_view id) {
  static_assert(!std::is_same_v<Member, bool>, "a bool member is a flag");
  return {member, detail::typed<Member>(zarn::cmdline::Arg::positional(id))};
}

// `--name value` (and the short forms when the field has a short name).
template <class Value, class Member>
constexpr Field<Value, Member> option(Member Value::*member, std::string_view id) {
  static_assert(!std::is_same_v<Member, bool>, "a bool member is a flag");
  static_assert(FieldTraits<Member>::shape != FieldShape::List, "a list is a positional");
  return {member, detail::typed<Member>(zarn::cmdline::Arg::option(id))};
}

// `--name`, no value: true when given, false otherwise.
template <class Value, class Member>
constexpr Field<Value, Member> flag(Member Value::*member, std::string_view id) {
  static_assert(std::is_same_v<Member, bool>, "a flag's member is a bool");
  return {member, zarn::cmdline::Arg::flag(id)};
}

template <class Value, class Union>
constexpr Subcommands<Value, Union> subcommands(Union Value::*member, std::string_view id) {
  return {member, id};
}

// A command and its fields, in declaration order (which is also the order of
// extraction and rendering). `Command` holds the name, about text, aliases and
// settings; the group and the argument table are added by `kCommand`.
template <class Value, class... Bindings>
class Declaration {
 public:
  constexpr Declaration(zarn::cmdline::Command command, std::tuple<Bindings...> bindings)
      : command_(command), bindings_(bindings) {}

  constexpr Declaration about(std::string_view text) const { return {command_.about(text), bindings_}; }
  // A hidden alias: accepted where the name is, never shown in help.
  constexpr Declaration alias(std::string_view name) const { return {command_.alias(name), bindings_}; }
  // Parses like a shown command; left out of help listings.
  constexpr Declaration hidden() const { return {command_.hidden(), bindings_}; }
  constexpr Declaration subcommand_required() const { return {command_.subcommand_required(), bindings_}; }
  // A command line that gives this command no word is answered with its help.
  constexpr Declaration help_if_bare() const { return {command_.help_if_bare(), bindings_}; }

  // The fields, once, in declaration order.
  template <class... Fields>
  constexpr Declaration<Value, Fields...> fields(Fields... declared) const {
    static_assert(sizeof...(Bindings) == 0, "a command's fields are declared once");
    return {command_, std::tuple<Fields...>(declared...)};
  }

  constexpr const zarn::cmdline::Command& command() const { return command_; }
  constexpr const std::tuple<Bindings...>& bindings() const { return bindings_; }

 private:
  zarn::cmdline::Command command_;
  std::tuple<Bindings...> bindings_;
};

template <class Value>
constexpr Declaration<Value> command(std::string_view name) {
  return {zarn::cmdline::Command(name), {}};
}

// ---- What derives from a declaration -----------------------------------------

// The declaration of `Value`, which its struct gives through `declare()`.
template <class Value>
inline constexpr auto kDeclaration = Value::declare();

template <class Value>
using BindingsOf = std::remove_cvref_t<decltype(kDeclaration<Value>.bindings())>;

template <class Value>
inline constexpr std::size_t kFieldCount = std::tuple_size_v<BindingsOf<Value>>;

template <class Value, std::size_t I>
using BindingAt = std::tuple_element_t<I, BindingsOf<Value>>;

template <class Binding>
inline constexpr bool kIsSubcommands = false;
template <class Value, class Union>
inline constexpr bool kIsSubcommands<Subcommands<Value, Union>> = true;

namespace detail {

// The positions of the bindings that are arguments (not subcommands).
template <class Value>
constexpr auto argument_positions() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    constexpr bool kArgument[] = {!kIsSubcommands<BindingAt<Value, I>>..., false};
    constexpr std::size_t kCount = (std::size_t{0} + ... + std::size_t{!kIsSubcommands<BindingAt<Value, I>>});
    std::array<std::size_t, kCount> positions{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < sizeof...(I); ++i) {
      if (kArgument[i]) positions[n++] = i;
    }
    return positions;
  }(std::make_index_sequence<kFieldCount<Value>>{});
}

template <class Value>
inline constexpr auto kArgumentPositions = argument_positions<Value>();

template <class Value>
constexpr auto argument_table() {
  return []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<zarn::cmdline::Arg, sizeof...(I)>{
        std::get<kArgumentPositions<Value>[I]>(kDeclaration<Value>.bindings()).arg()...};
  }(std::make_index_sequence<kArgumentPositions<Value>.size()>{});
}

}  // namespace detail

// The arguments of `Value`'s command, in declaration order, as the parser's
// tree refers to them.
template <class Value>
inline constexpr auto kArgs = detail::argument_table<Value>();

namespace detail {

template <class Value>
constexpr zarn::cmdline::Command finished_command() {
  zarn::cmdline::Command command = kDeclaration<Value>.command();
  if constexpr (kFieldCount<Value> > 0) command = command.group(Value::name);
  if constexpr (kArgs<Value>.size() > 0) command = command.args(kArgs<Value>);
  return command;
}

}  // namespace detail

// `Value`'s command as the parser's tree takes it: the declaration with its
// group and its argument table.
template <class Value>
inline constexpr zarn::cmdline::Command kCommand = detail::finished_command<Value>();

namespace detail {

// One field's visit. The id and the member are constants, so that the
// declaration itself need not exist at run time.
template <class Value, std::size_t I, class Visitor>
void visit_field(const Value& value, Visitor& visit) {
  constexpr std::string_view kId = std::get<I>(kDeclaration<Value>.bindings()).id();
  constexpr auto kMember = std::get<I>(kDeclaration<Value>.bindings()).member();
  visit(kId, value.*kMember);
}

}  // namespace detail

// Calls `visit(id, value.*member)` for every field of `value`, in declaration
// order; the id is the field's name.
template <class Value, class Visitor>
void visit_fields(const Value& value, Visitor&& visit) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (detail::visit_field<Value, I>(value, visit), ...);
  }(std::make_index_sequence<kFieldCount<Value>>{});
}

}  // namespace zarn::cli::grammar

namespace zarn::cli {

using grammar::visit_fields;

}  // namespace zarn::cli
