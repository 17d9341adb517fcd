// What a command's declaration gives the parser's tree and the visitor: the
// value type and the required setting worked out from each member's type, the
// group named after the variant, and the fields in declaration order.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "zarn/cmdline/declaration.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"

namespace {

namespace cmdline = zarn::cmdline;
using zarn::cmdline::ArgKind;
using zarn::cmdline::ValueType;

// One field of every member type a declaration accepts.
struct Sample {
  // This becomes the id of the command's group, "Sample", which is separate from the command name
  // "sample" given in declare().
  static constexpr std::string_view name = "Sample";
  std::string word;
  std::string mode;
  // The initializer does not make the argument optional: count has no default_value() and comes
  // out as required. Only the declared default, an optional, a bool or a vector lifts the
  // requirement in this sample.
  std::uint32_t count = 0;
  std::optional<std::uint64_t> limit;
  std::optional<std::filesystem::path> file;
  std::optional<std::string> label;
  bool quiet = false;
  std::uint64_t wait = 0;
  std::vector<std::string> rest;

  // The order of the fields here is the order of the arguments and of the visit, so the expected
  // rows and the indexes in the cases below depend on it. Defaults are given as text even for a
  // number, as with "5" for wait.
  static constexpr auto declare() {
    return cmdline::command<Sample>("sample").about("A sample").alias("ex").hidden().fields(
        cmdline::positional(&Sample::word, "word"),
        cmdline::positional(&Sample::mode, "mode").default_value("fast"),
        cmdline::positional(&Sample::count, "count"),
        cmdline::option(&Sample::limit, "limit").long_name("limit"),
        cmdline::option(&Sample::file, "file").long_name("file").short_name('f'),
        cmdline::option(&Sample::label, "label").long_name("label"),
        cmdline::flag(&Sample::quiet, "quiet").long_name("quiet"),
        cmdline::option(&Sample::wait, "wait").long_name("wait").default_value("5"),
        cmdline::positional(&Sample::rest, "rest").trailing());
  }
};

// A command without fields needs no variant name: it has no group.
struct Bare {
  bool operator==(const Bare&) const = default;
  static constexpr auto declare() { return cmdline::command<Bare>("bare").about("No fields"); }
};

// Wraps the variant of possible subcommands; Outer holds this wrapper as its field, not the
// variant itself.
struct Nested {
  using Variant = std::variant<Bare>;
  Variant value;
};

// A command whose single field is its nested subcommands, used to show that such a field gives it
// a group but no argument.
struct Outer {
  static constexpr std::string_view name = "Outer";
  Nested inner;
  static constexpr auto declare() {
    return cmdline::command<Outer>("outer").subcommand_required().fields(cmdline::subcommands(&Outer::inner, "inner"));
  }
};

}  // namespace

HARNESS_CASE(arguments_take_their_type_and_requirement_from_the_member) {
  struct Row {
    std::string_view id;
    ArgKind kind;
    ValueType type;
    bool required;
  };
  // Rows are matched to arguments by position, so they must follow the order in declare().
  constexpr Row rows[] = {
      {"word", ArgKind::Positional, ValueType::Text, true},
      {"mode", ArgKind::Positional, ValueType::Text, false},  // has a default
      {"count", ArgKind::Positional, ValueType::U32, true},
      {"limit", ArgKind::Option, ValueType::U64, false},
      {"file", ArgKind::Option, ValueType::Path, false},
      {"label", ArgKind::Option, ValueType::Text, false},
      {"quiet", ArgKind::Flag, ValueType::Bool, false},
      {"wait", ArgKind::Option, ValueType::U64, false},  // has a default
      {"rest", ArgKind::Positional, ValueType::Text, false},
  };
  const auto& args = cmdline::kArgs<Sample>;
  // The sizes have to agree before the loop, which uses the same index for both and would
  // otherwise read past the end of rows.
  HARNESS_REQUIRE(args.size() == std::size(rows));
  for (std::size_t i = 0; i < args.size(); ++i) {
    const zarn::cmdline::Arg& arg = args[i];
    // The value types are compared through their names, while id, kind and requirement are
    // compared directly.
    HARNESS_CHECK(std::tuple(arg.id(), arg.kind(), zarn::cmdline::value_type_name(arg.value_type()), arg.is_required()) ==
                  std::tuple(rows[i].id, rows[i].kind, zarn::cmdline::value_type_name(rows[i].type), rows[i].required));
  }
  // Index 8 is rest; below, index 1 is mode and index 4 is file.
  HARNESS_CHECK(std::tuple(args[8].is_many(), args[8].is_trailing()) == std::tuple(true, true));
  HARNESS_CHECK(std::tuple(args[1].default_value(), args[4].short_name()) == std::tuple(std::string_view("fast"), 'f'));
}

HARNESS_CASE(the_command_carries_its_settings_and_a_group_only_when_it_has_fields) {
  // A constexpr reference can bind only to an object with static storage, so this line also
  // requires kCommand to be one.
  constexpr const zarn::cmdline::Command& sample = cmdline::kCommand<Sample>;
  HARNESS_CHECK(std::tuple(sample.name(), sample.about(), sample.is_hidden(), sample.answers_to("ex")) ==
                std::tuple(std::string_view("sample"), std::string_view("A sample"), true, true));
  HARNESS_CHECK(std::tuple(sample.group_id(), sample.group_members().size(), sample.arg_count()) ==
                std::tuple(std::string_view("Sample"), std::size_t{9}, std::size_t{9}));

  constexpr const zarn::cmdline::Command& bare = cmdline::kCommand<Bare>;
  // Bare has no name member, so that it compiles at all shows that a command without fields is not
  // asked for one.
  HARNESS_CHECK(std::tuple(bare.group_id(), bare.arg_count()) == std::tuple(std::string_view(), std::size_t{0}));

  // Nested subcommands are a field, but no argument.
  constexpr const zarn::cmdline::Command& outer = cmdline::kCommand<Outer>;
  // The group is there although the argument count is 0: having a field is what earns it, not
  // having an argument.
  HARNESS_CHECK(std::tuple(outer.group_id(), outer.arg_count(), outer.is_subcommand_required()) ==
                std::tuple(std::string_view("Outer"), std::size_t{0}, true));
}

HARNESS_CASE(fields_are_visited_in_declaration_order_with_their_values) {
  // The members left unset show that the visitor passes on what the struct holds: mode comes out
  // empty below, although its declared default is "fast".
  Sample sample;
  sample.word = "w";
  sample.count = 3;
  sample.quiet = true;
  sample.rest = {"a", "b"};
  std::vector<std::string> seen;
  cmdline::visit_fields(sample, [&](std::string_view id, const auto& value) {
    std::string text(id);
    using T = std::decay_t<decltype(value)>;
    // The lambda is instantiated once per member type, and if constexpr drops the branches that do
    // not fit. With a plain if, adding an optional to a string would not compile. Types without a
    // branch, such as the optionals and the 64-bit wait, leave just the id.
    if constexpr (std::is_same_v<T, std::string>) text += "=" + value;
    if constexpr (std::is_same_v<T, std::uint32_t>) text += "=" + std::to_string(value);
    if constexpr (std::is_same_v<T, bool>) text += value ? "=true" : "=false";
    // A list is shown by its length, so the two words in rest give "rest=2".
    if constexpr (std::is_same_v<T, std::vector<std::string>>) text += "=" + std::to_string(value.size());
    seen.push_back(text);
  });
  HARNESS_CHECK(seen == std::vector<std::string>{"word=w", "mode=", "count=3", "limit", "file", "label", "quiet=true",
                                                 "wait", "rest=2"});
  std::vector<std::string_view> outer;
  // The parameter type is spelled out, so this compiles only if the visitor hands over the Nested
  // wrapper itself. The single id seen shows that it does not go on into the variant.
  cmdline::visit_fields(Outer{}, [&](std::string_view id, const Nested&) { outer.push_back(id); });
  HARNESS_CHECK(outer == std::vector<std::string_view>{"inner"});
}
