// The matching rules: how the words of a command line meet the commands,
// options, flags and positionals of a tree.
#include "zarn/cmdline/match_words.hpp"

#include <bit>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "float_values.hpp"
#include "integer_values.hpp"
#include "match_recorder.hpp"
#include "suggestions.hpp"
#include "zarn/cmdline/help_format.hpp"

namespace zarn::cmdline {

namespace {

// Whether a step of matching failed. The failure itself is built once, in
// the matcher, and moved out only when matching returns: an error value holds
// several texts, and moving it through every step that passes it up would
// cost more than building it.
using Failure = bool;
constexpr Failure kFailed = true;
constexpr Failure kGoOn = false;

constexpr std::string_view kEndOfOptions = "--";

using Recorder = detail::MatchRecorder;

// A word that is read as an option: it begins with "-" and is not a lone "-".
bool looks_like_option(std::string_view word) { return word.size() > 1 && word[0] == '-'; }

// A word such as "-5" or "-0.25": the value of an argument that takes signed
// numbers, where one is due, rather than an option.
bool looks_like_negative_number(std::string_view word) {
  return word.size() > 1 && word[0] == '-' && ((word[1] >= '0' && word[1] <= '9') || word[1] == '.');
}

bool takes_signed(const Arg& def) {
  return def.takes_value() && (def.value_type() == ValueType::I64 || def.value_type() == ValueType::F64);
}

// The problem of a number outside the argument's range, "value is not in -5..=5".
std::string outside_range(const Arg& def) {
  std::string out = "value is not in ";
  if (def.value_type() == ValueType::I64) {
    out += std::to_string(def.int_min()) + "..=" + std::to_string(def.int_max());
  } else {
    out += float_text(def.float_min()) + "..=" + float_text(def.float_max());
  }
  return out;
}

class Matcher {
 public:
  Matcher(const CommandTree& tree, std::span<const std::string_view> words, const Invocation& invocation,
          std::pmr::memory_resource* arena)
      : tree_(tree), words_(words), invocation_(invocation), arena_(arena) {}

  Result<Matches> run() {
    if (const ParseError* refused = tree_.error()) return *refused;
    Matches root(arena_);
    root_ = &root;
    enter(tree_.root_id(), root);
    for (next_ = 0; next_ < words_.size(); ++next_) {
      if (read_word() == kFailed) return std::move(*failure_);
      if (level_.help_words_from) return help_for_words();
    }
    if (level_.pending) {
      missing_value(*level_.pending);
      return std::move(*failure_);
    }
    if (finish_level(/*descending=*/false) == kFailed) return std::move(*failure_);
    if (tree_.has_global_args() && finish_globals() == kFailed) return std::move(*failure_);
    return Result<Matches>(std::move(root));
  }

 private:
  // Where matching stands within the command entered last.
  struct Level {
    NodeId cmd = kNoNode;
    // The command's arguments, and whether it has subcommands: read on
    // every word, so kept here rather than looked up in the tree each time.
    std::span<const Arg> args;
    bool has_subcommands = false;
    Matches* matches = nullptr;
    // How many commands lie above this one.
    std::size_t depth = 0;
    // Which of the command's first 64 arguments got a value; the rest are
    // looked up in `matches`.
    std::uint64_t given = 0;
    // Index in the command's arguments of the positional that takes the next
    // plain word; the argument count when none is left.
    std::size_t next_positional = 0;
    // An option whose value was due next but the next word looked like an option.
    const Arg* pending = nullptr;
    bool escaped = false;   // "--" was read: every later word is a positional value
    bool trailing = false;  // a trailing list took its first word: likewise
    bool any_word = false;  // a word, "--" included, was given to this command
    // The automatic `help` subcommand was read: the words after it name the
    // command whose help to show.
    std::optional<NodeId> help_words_from;
  };

  // An option or flag found for a word, and the match result its values go
  // to: the current command's, or that of the command above that declared it
  // global.
  struct Found {
    const Arg* def = nullptr;
    Matches* into = nullptr;
  };

  // Each field is set in place: assigning a fresh Level made the compiler
  // build it on the stack in overlapping stores and copy it in with wider
  // loads, which the processor cannot forward, and that stall was a sixth of
  // a short parse.
  void enter(NodeId cmd, Matches& matches) {
    level_.depth = level_.cmd == kNoNode ? 0 : level_.depth + 1;
    level_.cmd = cmd;
    level_.args = tree_.args(cmd);
    level_.has_subcommands = tree_.has_subcommands(cmd);
    level_.matches = &matches;
    level_.given = 0;
    level_.next_positional = next_positional_from(0);
    level_.pending = nullptr;
    level_.escaped = false;
    level_.trailing = false;
    level_.any_word = false;
    level_.help_words_from.reset();
    // One record per argument, more only when options split a list's words.
    if (!level_.args.empty()) Recorder::reserve(matches, level_.args.size());
  }

  // Whether `def` already has a value in `into`: for the current command, by
  // its bit; for a global argument of a command above, by its record, as
  // those get no default until matching ends.
  bool given(const Arg& def, const Matches& into) const {
    if (&into != level_.matches) return into.contains(def.id());
    const std::size_t index = static_cast<std::size_t>(&def - level_.args.data());
    if (index < 64) return (level_.given >> index) & 1u;
    return into.contains(def.id());
  }
  void mark_given(const Arg& def, const Matches& into) {
    if (&into != level_.matches) return;
    const std::size_t index = static_cast<std::size_t>(&def - level_.args.data());
    if (index < 64) level_.given |= std::uint64_t{1} << index;
  }

  // The index of the first positional of the current command at or after `from`.
  std::size_t next_positional_from(std::size_t from) const {
    const std::span<const Arg> args = level_.args;
    while (from < args.size() && args[from].kind() != ArgKind::Positional) ++from;
    return from;
  }

  // The match result of the command `up` levels above the current one.
  Matches& matches_above(std::size_t up) const {
    Matches* at = root_;
    for (std::size_t depth = level_.depth - up; depth > 0; --depth) at = Recorder::subcommand_level(*at);
    return *at;
  }

  // The option the current command defines under this name, or else the
  // nearest command above's global one.
  template <class Lookup>
  Found find_option(Lookup lookup) const {
    if (const Arg* def = lookup(level_.cmd)) return {def, level_.matches};
    std::size_t up = 1;
    for (NodeId at = tree_.parent(level_.cmd); at != kNoNode; at = tree_.parent(at), ++up) {
      const Arg* def = lookup(at);
      if (def && def->is_global()) return {def, &matches_above(up)};
    }
    return {};
  }
  Found find_long(std::string_view name) const {
    return find_option([&](NodeId cmd) { return tree_.find_long(cmd, name); });
  }
  Found find_short(char name) const {
    return find_option([&](NodeId cmd) { return tree_.find_short(cmd, name); });
  }

  // Whether a word that begins with "-" is a negative number for the
  // positional due next, rather than an option: only where no short option of
  // the command has that name.
  bool negative_positional(std::string_view word) const {
    if (!looks_like_negative_number(word) || level_.has_subcommands) return false;
    const std::span<const Arg> args = level_.args;
    if (level_.next_positional >= args.size() || !takes_signed(args[level_.next_positional])) return false;
    return find_short(word[1]).def == nullptr;
  }

  Failure read_word() {
    const std::string_view word = words_[next_];
    const Arg* pending = level_.pending;
    if (!level_.escaped && !level_.trailing) {
      if (word == kEndOfOptions) {
        if (pending) return missing_value(*pending);
        level_.escaped = true;
        level_.any_word = true;
        return kGoOn;
      }
      if (looks_like_option(word) && !negative_positional(word)) {
        level_.any_word = true;
        level_.pending = nullptr;
        if (read_option(word) == kFailed) return kFailed;
        // The option before this word wanted it as its value.
        if (pending) return missing_value(*pending);
        return kGoOn;
      }
    }
    level_.any_word = true;
    if (level_.has_subcommands) return read_subcommand(word);
    return read_positional(word);
  }

  Failure read_subcommand(std::string_view word) {
    // After "--" a subcommand name is a plain value, which no command with
    // subcommands takes.
    if (level_.escaped) return fail(ParseError::unexpected_argument(word));
    const NodeId child = tree_.find_subcommand(level_.cmd, word);
    if (child == kNoNode) return fail(unknown_subcommand(level_.cmd, word));
    if (tree_.command(child).is_help_command()) {
      level_.help_words_from = child;
      return kGoOn;
    }
    if (finish_level(/*descending=*/true) == kFailed) return kFailed;
    Matches& sub = Recorder::set_subcommand(*level_.matches, tree_.command(child).name());
    enter(child, sub);
    return kGoOn;
  }

  Failure read_positional(std::string_view word) {
    const std::span<const Arg> args = level_.args;
    const std::size_t at = level_.next_positional;
    if (at >= args.size()) return fail(ParseError::unexpected_argument(word));
    const Arg& def = args[at];
    if (store(def, word, *level_.matches) == kFailed) return kFailed;
    if (def.is_trailing()) level_.trailing = true;
    if (!def.is_many()) level_.next_positional = next_positional_from(at + 1);
    return kGoOn;
  }

  // Reads an option word: "--name", "--name=value", "-c", "-cvalue", "-c=value".
  Failure read_option(std::string_view word) {
    if (word[1] != '-' && tree_.groups_short_flags()) return read_short_group(word);
    const Command& node = tree_.command(level_.cmd);
    std::string_view name;
    std::optional<std::string_view> attached;
    Found found;
    bool help = false;
    bool version = false;
    if (word[1] == '-') {
      const std::string_view body = word.substr(2);
      const std::size_t equals = body.find('=');
      name = word.substr(0, equals == std::string_view::npos ? word.size() : 2 + equals);
      if (equals != std::string_view::npos) attached = body.substr(equals + 1);
      const std::string_view long_name = name.substr(2);
      help = long_name == "help";
      version = long_name == "version" && node.has_version();
      if (!help && !version) found = find_long(long_name);
    } else {
      name = word.substr(0, 2);
      const std::string_view rest = word.substr(2);
      if (!rest.empty()) attached = rest[0] == '=' ? rest.substr(1) : rest;
      help = word[1] == 'h';
      version = word[1] == 'V' && node.has_version();
      if (!help && !version) found = find_short(word[1]);
    }
    if (help || version) {
      if (attached) return fail(ParseError::unexpected_value(*attached, name));
      if (help) return request(ParseError::help_requested(tree_, level_.cmd, invocation_));
      return request(ParseError::version_requested(tree_, invocation_));
    }
    if (!found.def) return unknown_option(name);
    return read_option_value(found, attached);
  }

  // Reads a word of grouped short names, "-vq" as "-v -q": flags one after
  // another, until a name that takes a value takes the rest of the word.
  Failure read_short_group(std::string_view word) {
    const bool has_version = tree_.command(level_.cmd).has_version();
    for (std::size_t at = 1; at < word.size(); ++at) {
      const char letter = word[at];
      const std::string_view rest = word.substr(at + 1);
      // "-c" as diagnostics name it: the word's own first two characters, or made.
      const std::string name = at == 1 ? std::string(word.substr(0, 2)) : std::string{'-', letter};
      const bool help = letter == 'h';
      const bool version = letter == 'V' && has_version;
      const Found found = help || version ? Found{} : find_short(letter);
      const Arg* def = found.def;
      if (!help && !version && !def) return unknown_option(name);
      const bool takes_value = def && def->takes_value();
      if (!takes_value && !rest.empty() && rest[0] == '=') {
        return fail(ParseError::unexpected_value(rest.substr(1), def ? argument_display(*def) : name));
      }
      if (help) return request(ParseError::help_requested(tree_, level_.cmd, invocation_));
      if (version) return request(ParseError::version_requested(tree_, invocation_));
      if (takes_value) {
        std::optional<std::string_view> attached;
        if (!rest.empty()) attached = rest[0] == '=' ? rest.substr(1) : rest;
        return read_option_value(found, attached);
      }
      if (read_option_value(found, std::nullopt) == kFailed) return kFailed;
    }
    return kGoOn;
  }

  Failure read_option_value(const Found& found, std::optional<std::string_view> attached) {
    const Arg& def = *found.def;
    Matches& matches = *found.into;
    if (def.kind() == ArgKind::Flag) {
      if (attached) return fail(ParseError::unexpected_value(*attached, argument_display(def)));
      if (def.is_counted()) {
        Recorder::add_count(matches, def.id());
        mark_given(def, matches);
        return kGoOn;
      }
      if (given(def, matches)) return fail(ParseError::repeated_argument(argument_display(def)));
      Recorder::add_flag(matches, def.id(), true);
      mark_given(def, matches);
      return kGoOn;
    }
    if (!def.is_many() && given(def, matches)) {
      return fail(ParseError::repeated_argument(argument_display(def)));
    }
    if (attached) return store(def, *attached, matches);
    const std::size_t value_at = next_ + 1;
    if (value_at >= words_.size()) return missing_value(def);
    const std::string_view value = words_[value_at];
    if (looks_like_option(value) && !(takes_signed(def) && looks_like_negative_number(value))) {
      // Read the next word as the option it looks like; if that succeeds this
      // option still lacks its value.
      level_.pending = &def;
      return kGoOn;
    }
    next_ = value_at;
    return store(def, value, matches);
  }

  // Stores `word` under the argument's id in `matches`, read through its
  // value type. `source` is how a refusal names where the word came from:
  // the argument as diagnostics show it, or the environment variable.
  Failure store(const Arg& def, std::string_view word, Matches& matches, std::string_view source = {}) {
    switch (def.value_type()) {
      case ValueType::Text:
      case ValueType::Path:
        if (def.has_choices() && !is_choice(def, word)) return not_a_choice(def, word);
        if (def.is_many()) {
          // A list positional may take every word still to come; a repeated
          // option grows as it is given.
          const bool positional = def.kind() == ArgKind::Positional;
          const std::size_t room = positional && !given(def, matches) ? words_.size() - next_ : 0;
          Recorder::add_list_word(matches, def.id(), std::string(word), def.value_type(), room);
        } else {
          Recorder::add_word(matches, def.id(), word, def.value_type());
        }
        mark_given(def, matches);
        return kGoOn;
      case ValueType::U64:
      case ValueType::U32:
      case ValueType::I64: {
        const IntegerReading number = def.value_type() == ValueType::U64   ? read_u64(word)
                                      : def.value_type() == ValueType::U32 ? read_u32(word)
                                                                           : read_i64(word);
        if (!number.ok) return bad_value(def, word, source, number.problem);
        if (def.has_range() && def.value_type() == ValueType::I64) {
          const auto signed_value = static_cast<std::int64_t>(number.value);
          if (signed_value < def.int_min() || signed_value > def.int_max()) return bad_value(def, word, source, outside_range(def));
        }
        Recorder::add_number(matches, def.id(), number.value, def.value_type());
        mark_given(def, matches);
        return kGoOn;
      }
      case ValueType::F64: {
        const FloatReading number = read_f64(word);
        if (!number.ok) return bad_value(def, word, source, number.problem);
        if (def.has_range() && (number.value < def.float_min() || number.value > def.float_max())) {
          return bad_value(def, word, source, outside_range(def));
        }
        Recorder::add_number(matches, def.id(), std::bit_cast<std::uint64_t>(number.value), ValueType::F64);
        mark_given(def, matches);
        return kGoOn;
      }
      case ValueType::Bool:
        break;
    }
    assert(false && "a value-taking argument has a Bool type");
    return kGoOn;
  }

  // A word its argument's value type refuses. A function rather than a
  // lambda in `store`: capturing the word there kept it in memory for the
  // whole of storing, and reading it back stalled every stored word.
  Failure bad_value(const Arg& def, std::string_view word, std::string_view source, std::string_view problem) {
    return fail(ParseError::bad_value(word, source.empty() ? argument_display(def) : std::string(source), problem));
  }

  // The value of the argument's environment variable, or nothing when it has
  // none, or it is unset or empty.
  std::optional<std::string_view> environment_value(const Arg& def) const {
    if (!def.has_env()) return std::nullopt;
    const std::string variable(def.env());
    const char* value = invocation_.environment != nullptr ? invocation_.environment(variable.c_str())
                                                           : std::getenv(variable.c_str());
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string_view(value);
  }

  // What an argument the command line left out gets: its environment
  // variable's value, its default, false for a flag and 0 for a counted one;
  // a required one without any of these fails.
  Failure fill_absent(const Arg& def, Matches& matches) {
    if (std::optional<std::string_view> value = environment_value(def)) {
      return store(def, *value, matches, "$" + std::string(def.env()));
    }
    if (def.is_required()) return fail(ParseError::missing_argument(argument_display(def)));
    if (def.is_counted()) {
      Recorder::add_number(matches, def.id(), 0, ValueType::U64);
    } else if (def.kind() == ArgKind::Flag) {
      Recorder::add_flag(matches, def.id(), false);
    } else if (def.has_default()) {
      return store(def, def.default_value(), matches);
    }
    return kGoOn;
  }

  // The checks of a level whose words are done: bare command, required
  // arguments, then flags and defaults for what is absent. Global arguments
  // wait until matching ends, since a subcommand may still give them.
  Failure finish_level(bool descending) {
    const Command& node = tree_.command(level_.cmd);
    if (node.is_help_if_bare() && !level_.any_word) {
      return request(ParseError::help_on_bare_command(tree_, level_.cmd, invocation_));
    }
    Matches& matches = *level_.matches;
    for (const Arg& def : level_.args) {
      if (def.is_global() || given(def, matches)) continue;
      if (fill_absent(def, matches) == kFailed) return kFailed;
    }
    if (!descending && node.is_subcommand_required()) return fail(ParseError::no_subcommand());
    return kGoOn;
  }

  // The global arguments that no word gave, of the command matched last and
  // of every command above it.
  Failure finish_globals() {
    std::size_t up = 0;
    for (NodeId cmd = level_.cmd; cmd != kNoNode; cmd = tree_.parent(cmd), ++up) {
      Matches& matches = matches_above(up);
      for (const Arg& def : tree_.args(cmd)) {
        if (!def.is_global() || given(def, matches)) continue;
        if (fill_absent(def, matches) == kFailed) return kFailed;
      }
    }
    return kGoOn;
  }

  // `zarn help [COMMAND]...`: the words after `help` walk down the tree from
  // the command that owns this `help`; the help of where they end is shown.
  Result<Matches> help_for_words() {
    const NodeId help_cmd = *level_.help_words_from;
    NodeId target = level_.cmd;
    bool escaped = false;
    for (std::size_t at = next_ + 1; at < words_.size(); ++at) {
      const std::string_view word = words_[at];
      if (!escaped && word == kEndOfOptions) {
        escaped = true;
        continue;
      }
      if (!escaped && looks_like_option(word)) {
        if (word == "-h" || word == "--help") return ParseError::help_requested(tree_, help_cmd, invocation_);
        ParseError error = ParseError::unexpected_argument(word);
        error.set_usage(usage_line(tree_, help_cmd, invocation_));
        return error;
      }
      const NodeId child = tree_.find_subcommand(target, word);
      if (child == kNoNode) {
        ParseError error = unknown_subcommand(target, word);
        error.set_usage(usage_line(tree_, target, invocation_));
        return error;
      }
      target = child;
    }
    return ParseError::help_requested(tree_, target, invocation_);
  }

  static bool is_choice(const Arg& def, std::string_view word) {
    for (std::string_view choice : def.choices()) {
      if (same_text(choice, word)) return true;
    }
    return false;
  }

  // A value outside the argument's choices, with the closest choice.
  Failure not_a_choice(const Arg& def, std::string_view word) {
    ParseError error = ParseError::not_a_choice(word, argument_display(def), def.choices());
    const std::string_view similar = closest_name(word, def.choices());
    if (!similar.empty()) error.suggest_value(similar);
    return fail(std::move(error));
  }

  // A word that names no subcommand of `cmd`, with the closest visible name.
  ParseError unknown_subcommand(NodeId cmd, std::string_view word) const {
    ParseError error = ParseError::unknown_subcommand(word);
    const std::string_view similar = similar_subcommand(tree_, cmd, word);
    if (!similar.empty()) error.suggest_subcommand(similar);
    return error;
  }

  // An option the command does not define ("--tiemout", "-x"); a long one gets
  // the closest long option of the command entered last.
  Failure unknown_option(std::string_view name) {
    ParseError error = ParseError::unexpected_argument(name);
    if (name.size() >= 3 && name[1] == '-') {
      const std::string_view similar = similar_long_option(tree_, level_.cmd, name.substr(2));
      if (!similar.empty()) error.suggest_argument("--" + std::string(similar));
    }
    return fail(std::move(error));
  }

  Failure missing_value(const Arg& def) { return fail(ParseError::missing_value(argument_display(def))); }

  // A failure of the user, shown against the command entered last; kept as
  // the failure that matching returns.
  Failure fail(ParseError&& error) {
    failure_.emplace(std::move(error)).set_usage(usage_line(tree_, level_.cmd, invocation_));
    return kFailed;
  }
  // A request for help or the version: the failure matching returns, as it is.
  Failure request(ParseError&& answer) {
    failure_.emplace(std::move(answer));
    return kFailed;
  }

  const CommandTree& tree_;
  std::span<const std::string_view> words_;
  const Invocation& invocation_;
  std::pmr::memory_resource* arena_;
  Matches* root_ = nullptr;
  std::size_t next_ = 0;
  Level level_;
  std::optional<ParseError> failure_;
};

}  // namespace

Result<Matches> match_words(const CommandTree& tree, std::span<const std::string_view> words,
                            const Invocation& invocation, std::pmr::memory_resource* arena) {
  return Matcher(tree, words, invocation, arena).run();
}

}  // namespace zarn::cmdline
