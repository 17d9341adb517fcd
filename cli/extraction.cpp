// Extraction: turning the match result of a parse into `Cli`, `Commands` and
// `LiveCommands` values. The subcommand's canonical name chooses the variant;
// its fields are read in declaration order, each by the rule of its type
// (field_reader.hpp).
#include <cstddef>
#include <string>
#include <utility>
#include <variant>

#include "cli/extract_cli.hpp"
#include "cli/field_reader.hpp"
#include "zarn/cli/values.hpp"

namespace zarn::cli {

namespace {

using zarn::cmdline::Matches;
using zarn::cmdline::ParseError;
using zarn::cmdline::Result;

// A parser keeps the free words of a command that accepts unlisted
// subcommands under the empty id; such a match never names a variant.
constexpr std::string_view kExternalSubcommandId = "";

// Every extractor chooses its variant in `out` and fills its fields in place,
// in declaration order; it returns the first failure, if any (`out` then holds
// a partial value that the caller drops).
using Failure = std::optional<ParseError>;

template <class Union>
Failure extract_subcommand(Matches& matches, Union& out);

// One field of `value`. The id and the member are constants, so that the
// declaration itself need not exist at run time.
template <class Value, std::size_t I>
void read_field(FieldReader& reader, Value& value) {
  using Binding = grammar::BindingAt<Value, I>;
  constexpr std::string_view kId = std::get<I>(grammar::kDeclaration<Value>.bindings()).id();
  constexpr auto kMember = std::get<I>(grammar::kDeclaration<Value>.bindings()).member();
  if constexpr (grammar::kIsSubcommands<Binding>) {
    reader.read_nested(value.*kMember, &extract_subcommand<typename Binding::Nested>);
  } else {
    reader.read(value.*kMember, kId);
  }
}

template <class Union, class Value>
Failure extract_variant(Matches& matches, Union& out) {
  Value& value = out.value.template emplace<Value>();
  FieldReader reader(matches);
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (read_field<Value, I>(reader, value), ...);
  }(std::make_index_sequence<grammar::kFieldCount<Value>>{});
  return reader.failure();
}

template <class Union>
struct NamedVariant {
  std::string_view name;
  Failure (*extract)(Matches&, Union&);
};

// The variants of a union by subcommand name, in tag order.
template <class Union, class Alternatives = typename Union::Variant>
struct Variants;
template <class Union, class... Values>
struct Variants<Union, std::variant<Values...>> {
  static constexpr NamedVariant<Union> kByName[] = {
      {grammar::kCommand<Values>.name(), &extract_variant<Union, Values>}...};
};

// The frame shared by both unions: take the subcommand, choose the variant by
// name, extract it into `out`; its match result is dropped on return.
template <class Union>
Failure extract_subcommand(Matches& matches, Union& out) {
  std::optional<zarn::cmdline::SubcommandMatch> sub = matches.take_subcommand();
  if (!sub) return ParseError::no_subcommand();
  for (const NamedVariant<Union>& variant : Variants<Union>::kByName) {
    if (zarn::cmdline::same_text(variant.name, sub->name) && !sub->matches.contains(kExternalSubcommandId)) {
      return variant.extract(sub->matches, out);
    }
  }
  return ParseError::unknown_subcommand(sub->name);
}

// The public entries build the value in place and hand it back whole.
template <class Union>
Result<Union> extracted(Matches& matches) {
  Union out;
  if (Failure failure = extract_subcommand(matches, out)) return std::move(*failure);
  return out;
}

}  // namespace

bool Commands::is_known_name(std::string_view name) {
  for (const NamedVariant<Commands>& variant : Variants<Commands>::kByName) {
    if (zarn::cmdline::same_text(variant.name, name)) return true;
  }
  return false;
}

Result<Commands> Commands::from_matches(Matches& matches) { return extracted<Commands>(matches); }

Result<LiveCommands> LiveCommands::from_matches(Matches& matches) { return extracted<LiveCommands>(matches); }

Result<Cli> Cli::from_matches(Matches& matches) {
  Result<Cli> result{Cli{}};
  if (Failure failure = extract_cli(matches, result.value())) result = std::move(*failure);
  return result;
}

std::optional<ParseError> extract_cli(Matches& matches, Cli& out) {
  const std::optional<std::string_view> name = matches.subcommand_name();
  if (!name || !Commands::is_known_name(*name)) return std::nullopt;
  return extract_subcommand(matches, out.command.emplace());
}

}  // namespace zarn::cli
