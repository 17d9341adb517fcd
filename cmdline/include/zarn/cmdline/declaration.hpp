// The typed declaration: a command declared once, beside the struct that
// receives its value. A struct's `declare()` holds the command's name, about
// text, aliases, hidden state and settings, and binds each argument to the
// member that receives it:
//
//   struct Install {
//     std::string package;
//     bool dry_run = false;
//     static constexpr auto declare() {
//       return zarn::cmdline::command<Install>("install")
//           .about("Install a package")
//           .fields(zarn::cmdline::positional(&Install::package, "package").placeholder("PACKAGE"),
//                   zarn::cmdline::flag(&Install::dry_run, "dry_run").long_name("dry-run").help("..."));
//     }
//   };
//
// Everything else derives from it at compile time: the argument table and the
// command of a tree (`kCommand<Install>`, typed_tree.hpp), reading a parse
// back into the struct (extract.hpp, parse.hpp), and `visit_fields`, which
// walks a value's fields in declaration order. No string id appears in the
// program's own code after the declaration. The member's type says how its
// argument is read:
//
//   member type                                  value type          when the command line gives nothing
//   std::string, std::filesystem::path,          text, path, u64,    required, unless the argument has a
//   std::uint64_t, std::uint32_t,                u32, i64, f64       default or an environment variable
//   std::int64_t, double                                             (then that)
//   bool (flag)                                  flag                false
//   std::uint64_t (count)                        counted flag        0
//   std::optional<T> of the types above          as T                nothing
//   std::vector<std::string> or                  text or path        an empty list
//   std::vector<std::filesystem::path>
//     as a positional: the remaining words; as an option: every time it is given
//
// A member holding the commands below this one is bound with `subcommands`:
// either a `std::variant` of command structs, or a struct holding one as
// `Variant value` (with `using Variant = std::variant<...>`). Its commands
// become the subcommands of this one, in the variant's order.
//
// A struct that names itself (`static constexpr std::string_view name`) has
// its fields gathered into an argument group of that name; one that does not
// has no group. Every text is a static literal.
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
#include <variant>
#include <vector>

#include "zarn/cmdline/arg.hpp"
#include "zarn/cmdline/command.hpp"
#include "zarn/cmdline/value_type.hpp"

namespace zarn::cmdline {

// How a field is read, by the type of its member.
enum class FieldShape : std::uint8_t {
  Plain,     // always holds a value after extraction: required, defaulted or a flag
  Optional,  // nothing when the command line gives nothing
  List,      // every word, in command-line order
};

// The member types a field can have; any other type does not compile.
template <class Member>
struct FieldTraits;
template <class Value, FieldShape kShape>
struct FieldTraitsOf {
  static constexpr FieldShape shape = kShape;
  static constexpr ValueType type = ValueTypeOf<Value>::value;
};
template <> struct FieldTraits<std::string> : FieldTraitsOf<std::string, FieldShape::Plain> {};
template <> struct FieldTraits<std::filesystem::path> : FieldTraitsOf<std::filesystem::path, FieldShape::Plain> {};
template <> struct FieldTraits<std::uint64_t> : FieldTraitsOf<std::uint64_t, FieldShape::Plain> {};
template <> struct FieldTraits<std::uint32_t> : FieldTraitsOf<std::uint32_t, FieldShape::Plain> {};
template <> struct FieldTraits<std::int64_t> : FieldTraitsOf<std::int64_t, FieldShape::Plain> {};
template <> struct FieldTraits<double> : FieldTraitsOf<double, FieldShape::Plain> {};
template <> struct FieldTraits<bool> : FieldTraitsOf<bool, FieldShape::Plain> {};
template <class T>
struct FieldTraits<std::optional<T>> : FieldTraitsOf<T, FieldShape::Optional> {
  static_assert(!std::is_same_v<T, bool>, "a flag is a bool, never absent");
};
template <> struct FieldTraits<std::vector<std::string>> : FieldTraitsOf<std::string, FieldShape::List> {};
template <>
struct FieldTraits<std::vector<std::filesystem::path>> : FieldTraitsOf<std::filesystem::path, FieldShape::List> {};

// One argument bound to the member of `Value` that receives it. The setters
// are those of `Arg` (arg.hpp); the value type, and whether the argument is
// required or a list, come from the member's type.
template <class Value, class Member>
class Field {
 public:
  using Traits = FieldTraits<Member>;

  constexpr Field(Member Value::*member, Arg arg) : member_(member), arg_(arg) {}

  constexpr Field long_name(std::string_view name) const { return {member_, arg_.long_name(name)}; }
  constexpr Field short_name(char name) const { return {member_, arg_.short_name(name)}; }
  constexpr Field placeholder(std::string_view text) const { return {member_, arg_.placeholder(text)}; }
  constexpr Field help(std::string_view text) const { return {member_, arg_.help(text)}; }
  // The value (for a list: the one word) the member gets when the command
  // line and the environment give nothing; an optional member has none.
  constexpr Field default_value(std::string_view text) const {
    assert(Traits::shape != FieldShape::Optional && "an optional member is empty when nothing is given");
    return {member_, arg_.default_value(text)};
  }
  // A list positional that must take at least one word.
  constexpr Field required() const {
    assert(Traits::shape == FieldShape::List && "a plain member is required by its type already");
    return {member_, arg_.required()};
  }
  constexpr Field choices(std::span<const std::string_view> table) const { return {member_, arg_.choices(table)}; }
  constexpr Field env(std::string_view variable) const { return {member_, arg_.env(variable)}; }
  constexpr Field global() const { return {member_, arg_.global()}; }
  template <class Low, class High>
  constexpr Field range(Low min, High max) const {
    static_assert(Traits::type == ValueType::I64 || Traits::type == ValueType::F64,
                  "a range bounds a std::int64_t or double member");
    return {member_, arg_.range(min, max)};
  }
  constexpr Field group(std::string_view id) const { return {member_, arg_.group(id)}; }
  // A list that takes every later word of the command line once it has begun.
  constexpr Field trailing() const { return {member_, arg_.trailing()}; }

  constexpr std::string_view id() const { return arg_.id(); }
  constexpr Member Value::*member() const { return member_; }
  // The argument as a tree holds it: a plain value without a default or an
  // environment variable must be given, since nothing else could fill its
  // member.
  constexpr Arg arg() const {
    assert((Traits::shape == FieldShape::List) == arg_.is_many() && "a list member takes a list argument");
    if (Traits::shape == FieldShape::Plain && arg_.takes_value() && !arg_.has_default() && !arg_.has_env()) {
      return arg_.required();
    }
    return arg_;
  }

 private:
  Member Value::*member_;
  Arg arg_;
};

// The variant a member of subcommands holds, and how to reach it: a
// `std::variant` itself, or a struct holding one as `value`.
template <class Union>
struct UnionTraits {
  using Variant = typename Union::Variant;
  static Variant& variant(Union& u) { return u.value; }
};
template <class... Values>
struct UnionTraits<std::variant<Values...>> {
  using Variant = std::variant<Values...>;
  static Variant& variant(Variant& v) { return v; }
};

// A member holding the commands below the one declared.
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
constexpr Arg typed(Arg arg) {
  constexpr ValueType type = FieldTraits<Member>::type;
  return type == ValueType::Text ? arg : arg.value_type(type);
}

}  // namespace detail

// A word in its place among the command's positionals; a list member takes
// every remaining positional word (one or more when required).
template <class Value, class Member>
constexpr Field<Value, Member> positional(Member Value::*member, std::string_view id) {
  static_assert(!std::is_same_v<Member, bool>, "a bool member is a flag");
  const Arg arg = detail::typed<Member>(Arg::positional(id));
  return {member, FieldTraits<Member>::shape == FieldShape::List ? arg.many() : arg};
}

// `--name value` (and the short forms when the field has a short name); a
// list member takes the value of every occurrence, in order.
template <class Value, class Member>
constexpr Field<Value, Member> option(Member Value::*member, std::string_view id) {
  static_assert(!std::is_same_v<Member, bool>, "a bool member is a flag");
  const Arg arg = detail::typed<Member>(Arg::option(id));
  return {member, FieldTraits<Member>::shape == FieldShape::List ? arg.repeatable() : arg};
}

// `--name`, no value: true when given, false otherwise.
template <class Value>
constexpr Field<Value, bool> flag(bool Value::*member, std::string_view id) {
  return {member, Arg::flag(id)};
}

// `-v -v`, `-vv`: how many times the flag was given, 0 when never.
template <class Value>
constexpr Field<Value, std::uint64_t> count(std::uint64_t Value::*member, std::string_view id) {
  return {member, Arg::flag(id).counted()};
}

template <class Value, class Union>
constexpr Subcommands<Value, Union> subcommands(Union Value::*member, std::string_view id) {
  return {member, id};
}

// A command and its fields, in declaration order (which is also the order of
// extraction and of `visit_fields`). `Command` holds the name, about text,
// aliases and settings; the group and the argument table are added by
// `kCommand`.
template <class Value, class... Bindings>
class Declaration {
 public:
  constexpr Declaration(Command command, std::tuple<Bindings...> bindings)
      : command_(command), bindings_(bindings) {}

  constexpr Declaration about(std::string_view text) const { return {command_.about(text), bindings_}; }
  // A command with a version answers -V and --version.
  constexpr Declaration version(std::string_view text) const { return {command_.version(text), bindings_}; }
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

  constexpr const Command& command() const { return command_; }
  constexpr const std::tuple<Bindings...>& bindings() const { return bindings_; }

 private:
  Command command_;
  std::tuple<Bindings...> bindings_;
};

template <class Value>
constexpr Declaration<Value> command(std::string_view name) {
  return {Command(name), {}};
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
    return std::array<Arg, sizeof...(I)>{std::get<kArgumentPositions<Value>[I]>(kDeclaration<Value>.bindings()).arg()...};
  }(std::make_index_sequence<kArgumentPositions<Value>.size()>{});
}

}  // namespace detail

// The arguments of `Value`'s command, in declaration order, as a tree refers
// to them.
template <class Value>
inline constexpr auto kArgs = detail::argument_table<Value>();

namespace detail {

template <class Value>
constexpr Command finished_command() {
  Command command = kDeclaration<Value>.command();
  if constexpr (kFieldCount<Value> > 0 && requires { Value::name; }) command = command.group(Value::name);
  if constexpr (kArgs<Value>.size() > 0) command = command.args(kArgs<Value>);
  return command;
}

}  // namespace detail

// `Value`'s command as a tree takes it: the declaration with its group and
// its argument table.
template <class Value>
inline constexpr Command kCommand = detail::finished_command<Value>();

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
// order; the id is the field's id as declared.
template <class Value, class Visitor>
void visit_fields(const Value& value, Visitor&& visit) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (detail::visit_field<Value, I>(value, visit), ...);
  }(std::make_index_sequence<kFieldCount<Value>>{});
}

}  // namespace zarn::cmdline
