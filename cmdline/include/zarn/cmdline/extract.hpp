// Reading a parse back into the structs of a typed declaration
// (declaration.hpp): the fields of a command, in declaration order, each by
// the rule of its type (detail/field_reader.hpp), and the commands below it
// chosen by the subcommand's name.
//
//   Result<Install> install = zarn::cmdline::extract<Install>(matches);
//
// Matching has already checked what the declaration says (required words,
// numbers, choices, defaults), so extraction from a match of the same tree
// finds every value; a failure means a match result of another tree.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "zarn/cmdline/declaration.hpp"
#include "zarn/cmdline/detail/field_reader.hpp"
#include "zarn/cmdline/matches.hpp"
#include "zarn/cmdline/parse_error.hpp"
#include "zarn/cmdline/result.hpp"

namespace zarn::cmdline {

namespace detail {

// A parser keeps the free words of a command that accepts unlisted
// subcommands under the empty id; such a match never names a variant.
inline constexpr std::string_view kExternalSubcommandId = "";

template <class Union>
std::optional<ParseError> extract_subcommand(Matches& matches, Union& out);

// One field of `value`. The id and the member are constants, so that the
// declaration itself need not exist at run time.
template <class Value, std::size_t I>
void read_field(FieldReader& reader, Value& value) {
  using Binding = BindingAt<Value, I>;
  constexpr std::string_view kId = std::get<I>(kDeclaration<Value>.bindings()).id();
  constexpr auto kMember = std::get<I>(kDeclaration<Value>.bindings()).member();
  if constexpr (kIsSubcommands<Binding>) {
    reader.read_nested(value.*kMember, &extract_subcommand<typename Binding::Nested>);
  } else {
    reader.read(value.*kMember, kId);
  }
}

template <class Value>
std::optional<ParseError> extract_fields(Matches& matches, Value& value) {
  FieldReader reader(matches);
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (read_field<Value, I>(reader, value), ...);
  }(std::make_index_sequence<kFieldCount<Value>>{});
  return reader.failure();
}

template <class Union, class Value>
std::optional<ParseError> extract_variant(Matches& matches, Union& out) {
  return extract_fields(matches, UnionTraits<Union>::variant(out).template emplace<Value>());
}

// A `Union` holding a value-initialised `Value`, made where it is used: an
// optional that emplaces one makes the command in its own storage, rather
// than making the first command of the variant and then replacing it.
template <class Union, class Value>
struct HoldingNew {
  operator Union() const {
    using Variant = typename UnionTraits<Union>::Variant;
    if constexpr (std::is_same_v<Union, Variant>) {
      return Variant(std::in_place_type<Value>);
    } else if constexpr (std::is_aggregate_v<Union>) {
      return Union{.value = Variant(std::in_place_type<Value>)};
    } else {
      Union made;
      UnionTraits<Union>::variant(made).template emplace<Value>();
      return made;
    }
  }
};

template <class Union, class Value>
std::optional<ParseError> extract_new_variant(Matches& matches, std::optional<Union>& out) {
  Union& made = out.emplace(HoldingNew<Union, Value>{});
  return extract_fields(matches, *std::get_if<Value>(&UnionTraits<Union>::variant(made)));
}

template <class Union>
struct NamedVariant {
  std::string_view name;
  std::optional<ParseError> (*extract)(Matches&, Union&);
  std::optional<ParseError> (*extract_new)(Matches&, std::optional<Union>&);
};

// The variants of a union by subcommand name, in the variant's order.
template <class Union, class Alternatives = typename UnionTraits<Union>::Variant>
struct Variants;
template <class Union, class... Values>
struct Variants<Union, std::variant<Values...>> {
  static constexpr NamedVariant<Union> kByName[] = {
      {kCommand<Values>.name(), &extract_variant<Union, Values>, &extract_new_variant<Union, Values>}...};
};

// Takes the subcommand, chooses the variant by name and extracts it into
// `out` (a `Union`, or an optional one made for it); the subcommand's match
// result is dropped on return. On a failure `out` holds a partial value for
// the caller to drop.
template <class Union, class Out>
std::optional<ParseError> extract_subcommand_into(Matches& matches, Out& out) {
  std::optional<SubcommandMatch> sub = matches.take_subcommand();
  if (!sub) return ParseError::no_subcommand();
  for (const NamedVariant<Union>& variant : Variants<Union>::kByName) {
    if (same_text(variant.name, sub->name) && !sub->matches.contains(kExternalSubcommandId)) {
      if constexpr (std::is_same_v<Out, Union>) {
        return variant.extract(sub->matches, out);
      } else {
        return variant.extract_new(sub->matches, out);
      }
    }
  }
  return ParseError::unknown_subcommand(sub->name);
}

template <class Union>
std::optional<ParseError> extract_subcommand(Matches& matches, Union& out) {
  return extract_subcommand_into<Union>(matches, out);
}

}  // namespace detail

// Whether `name` is the canonical name of one of the union's commands
// (aliases are not), compared byte for byte. Allocates nothing.
template <class Union>
bool is_command_of(std::string_view name) {
  for (const auto& variant : detail::Variants<Union>::kByName) {
    if (same_text(variant.name, name)) return true;
  }
  return false;
}

// Fills `out`, a default `Value`, from the match result of its command:
// every field, and the chosen subcommand into its member of subcommands.
// Returns the first failure, if any (`out` then holds a partial value).
template <class Value>
std::optional<ParseError> extract_into(Matches& matches, Value& out) {
  return detail::extract_fields(matches, out);
}

// A `Value` filled from the match result of its command.
template <class Value>
Result<Value> extract(Matches& matches) {
  Result<Value> result{Value{}};
  if (std::optional<ParseError> failure = extract_into(matches, result.value())) result = std::move(*failure);
  return result;
}

// Takes the chosen subcommand out of `matches` and fills `out` with the
// command of the union it names; the first missing field, a missing
// subcommand or a name the union lacks fails.
template <class Union>
std::optional<ParseError> extract_union_into(Matches& matches, Union& out) {
  return detail::extract_subcommand(matches, out);
}

// The same into `out`, absent or not: the command named is made in `out`'s
// own storage, without a default command made first.
template <class Union>
std::optional<ParseError> extract_union_into(Matches& matches, std::optional<Union>& out) {
  return detail::extract_subcommand_into<Union>(matches, out);
}

}  // namespace zarn::cmdline
