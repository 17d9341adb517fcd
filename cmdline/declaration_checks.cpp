// The rules of a well-formed declaration and the messages that refuse one.
#include "declaration_checks.hpp"

#include <algorithm>
#include <string>

#include "zarn/cmdline/help_format.hpp"

namespace zarn::cmdline {

namespace {

constexpr std::string_view kHelpName = "help";

std::string in_quotes(std::string_view text) {
  std::string out = "'";
  out += text;
  out += '\'';
  return out;
}

// An argument as diagnostics show it, or by its id when it has no name yet.
std::string shown(const Arg& def) {
  // With neither name, argument_display would fall through to the short name and print "-"
  // followed by a NUL character. This case does arise, because the message about a missing name is
  // itself built through here.
  if (def.kind() != ArgKind::Positional && def.long_name().empty() && def.short_name() == '\0') {
    return std::string(def.id());
  }
  return argument_display(def);
}

// "the option '--count <N>' of 'tool run'"
std::string named(const Arg& def, std::string_view path) {
  const std::string_view what = def.kind() == ArgKind::Positional ? "the positional "
                                : def.kind() == ArgKind::Flag     ? "the flag "
                                                                  : "the option ";
  return std::string(what) + in_quotes(shown(def)) + " of " + in_quotes(path);
}

// Returns the message for the first rule that `def` breaks, looking at no other argument. The
// order matters: the id is checked first because later messages may fall back on it, and once the
// flag block is passed a flag is known to have no default, choices or list, so the checks below
// need not consider those combinations.
std::optional<std::string> one_arg_problem(const Arg& def, const Command& declaration, std::string_view path) {
  const bool positional = def.kind() == ArgKind::Positional;
  const bool flag = def.kind() == ArgKind::Flag;
  if (def.id().empty()) return "an argument of " + in_quotes(path) + " has an empty id";
  if (!positional && def.long_name().empty() && def.short_name() == '\0') {
    return named(def, path) + " has neither a long nor a short name";
  }
  if (def.short_name() == '-') return named(def, path) + " has '-' for a short name";
  if (flag) {
    // A counted flag holds its count as a u64, a plain one holds a bool. A counted flag declared
    // with Bool is therefore refused just like a plain flag declared with U64.
    const ValueType expected = def.is_counted() ? ValueType::U64 : ValueType::Bool;
    if (def.value_type() != expected || def.has_default() || def.is_required() || def.is_many() ||
        def.has_choices()) {
      return named(def, path) + " takes no value, so it has no value type, default, choices, list or requirement";
    }
  } else {
    if (def.is_counted()) return named(def, path) + " takes a value; only a flag is counted";
    if (def.value_type() == ValueType::Bool) return named(def, path) + " takes a value, so it cannot be a bool";
  }
  if (def.is_trailing() && !positional) return named(def, path) + " is an option; only a positional is trailing";
  // FieldReader reads lists into vectors of strings or paths, so no other element type has a field
  // to land in.
  if (def.is_many() && def.value_type() != ValueType::Text && def.value_type() != ValueType::Path) {
    return named(def, path) + " is a list, which holds text or paths, not " +
           std::string(value_type_name(def.value_type()));
  }
  if (def.has_choices()) {
    if (def.value_type() != ValueType::Text) return named(def, path) + " has choices, which are text, but is not";
    // The comparison is of exact text: with the choices "fast" and "slow", a default of "Fast" is
    // refused.
    if (def.has_default() && std::find(def.choices().begin(), def.choices().end(), def.default_value()) ==
                                 def.choices().end()) {
      return named(def, path) + " defaults to " + in_quotes(def.default_value()) + ", which is not one of its choices";
    }
  }
  if (def.has_env() && (flag || def.is_many())) {
    return named(def, path) + " takes " + (flag ? "no value" : "a list") +
           ", so it cannot fall back on an environment variable";
  }
  if (def.is_global() && positional) return named(def, path) + " is global, which only an option or flag can be";
  if (def.has_range()) {
    const bool integer = def.value_type() == ValueType::I64;
    if (!integer && def.value_type() != ValueType::F64) {
      return named(def, path) + " has a range, which only i64 and f64 values take";
    }
    // This has to come before the comparison below, which for i64 looks at the integer bounds only
    // and would not notice a fractional one.
    if (integer && !def.has_whole_range()) {
      return named(def, path) + " takes i64 values but has a range with a fractional bound";
    }
    // The f64 test is written as a negated <= so that a NaN bound is refused too; a plain > would
    // be false for NaN and let it pass. Equal bounds, such as 5 to 5, are accepted.
    if (integer ? def.int_min() > def.int_max() : !(def.float_min() <= def.float_max())) {
      return named(def, path) + " has a range whose least value is above its greatest";
    }
  }
  // These names are refused for every command, since the automatic help is listed everywhere. The
  // version names below are taken only where the command has a version, so elsewhere -V stays free
  // for an argument.
  if (def.short_name() == 'h' || def.long_name() == kHelpName) {
    return named(def, path) + " takes a name of the automatic help (-h, --help)";
  }
  if (declaration.has_version() && (def.short_name() == 'V' || def.long_name() == "version")) {
    return named(def, path) + " takes a name of the automatic version (-V, --version)";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> defect_problem(const Command& declaration, std::string_view path) {
  switch (declaration.defect()) {
    case CommandDefect::None: return std::nullopt;
    case CommandDefect::TooManyChainedAliases:
      return "the command " + in_quotes(path) + " chains more than " + std::to_string(Command::kChainedAliases) +
             " aliases; give them as a table with aliases()";
    case CommandDefect::SecondGroup:
      return "the command " + in_quotes(path) + " declares a second group " + in_quotes(declaration.group_id()) +
             "; name further groups on the arguments";
    case CommandDefect::ArgsSetTwice: return "the command " + in_quotes(path) + " sets its arguments twice";
  }
  // Each case above returns, so this is reached only by a value that none of them names.
  return std::nullopt;
}

// Goes through the arguments in declaration order and checks each one alone, then against an
// earlier list, then against every argument before it. The message is thus about the earliest
// argument that breaks a rule, and each pair is compared once: four arguments make six
// comparisons.
std::optional<std::string> args_problem(const Command& declaration, std::string_view path) {
  const std::span<const Arg> args = declaration.args();
  const Arg* list = nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const Arg& def = args[i];
    if (std::optional<std::string> problem = one_arg_problem(def, declaration, path)) return problem;
    if (def.kind() == ArgKind::Positional) {
      // Tested before `list` is set, so a list does not clash with itself, while a second list is
      // refused like any other later positional. Options may follow a list, as they never enter
      // this branch.
      if (list) {
        return named(def, path) + " follows the list " + in_quotes(argument_display(*list)) +
               ", which takes every remaining word";
      }
      if (def.is_many()) list = &def;
    }
    for (std::size_t j = 0; j < i; ++j) {
      // Each is named by what tells the two apart: their names when they
      // share an id, their ids when they share a name.
      const Arg& other = args[j];
      std::string shared;
      // The first match wins, in the order id, long name, short name. Absent names are skipped, or
      // two options without a long name would count as sharing the empty one.
      if (other.id() == def.id()) {
        shared = "the id " + in_quotes(def.id());
      } else if (!def.long_name().empty() && other.long_name() == def.long_name()) {
        shared = "the long name " + in_quotes("--" + std::string(def.long_name()));
      } else if (def.short_name() != '\0' && other.short_name() == def.short_name()) {
        // The braces build a string of two characters. With parentheses, the same arguments would
        // mean a count and a character to repeat.
        shared = "the short name " + in_quotes(std::string{'-', def.short_name()});
      } else {
        continue;
      }
      const bool same_id = other.id() == def.id();
      // Ids "jobs" and "join" that both use 'j' give "the arguments 'jobs' and 'join' of 'tool
      // run' share the short name '-j'".
      return "the arguments " + in_quotes(same_id ? shown(other) : std::string(other.id())) + " and " +
             in_quotes(same_id ? shown(def) : std::string(def.id())) + " of " + in_quotes(path) + " share " + shared;
    }
  }
  return std::nullopt;
}

// Compares one pair only, so a newcomer has to be held against each of its siblings in turn.
// Adding "rm" beside a "remove" that has the alias "rm" gives "the name of 'tool rm' is an alias
// of its sibling 'tool remove'".
std::optional<std::string> sibling_problem(const Command& added, const Command& sibling, std::string_view parent) {
  const std::string prefix = std::string(parent) + ' ';
  const std::string added_path = in_quotes(prefix + std::string(added.name()));
  const std::string sibling_path = in_quotes(prefix + std::string(sibling.name()));
  if (sibling.answers_to(added.name())) {
    if (sibling.name() == added.name()) {
      return "two subcommands of " + in_quotes(parent) + " are named " + in_quotes(added.name());
    }
    return "the name of " + added_path + " is an alias of its sibling " + sibling_path;
  }
  // The newcomer's aliases are left to check. The sibling's own aliases need no loop, because
  // answers_to covers them along with its name.
  for (std::size_t i = 0; i < added.alias_count(); ++i) {
    const std::string_view alias = added.alias_at(i);
    if (!sibling.answers_to(alias)) continue;
    const std::string what = "the alias " + in_quotes(alias) + " of " + added_path;
    if (alias == sibling.name()) return what + " is the name of its sibling " + sibling_path;
    return what + " is also an alias of its sibling " + sibling_path;
  }
  return std::nullopt;
}

}  // namespace zarn::cmdline
