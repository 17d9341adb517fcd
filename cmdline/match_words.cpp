// The matching rules: how the words of a command line meet the commands,
// options, flags and positionals of a tree.
#include "cmdline/match_words.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "cmdline/help_format.hpp"
#include "cmdline/integer_values.hpp"
#include "cmdline/suggestions.hpp"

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

// A word that is read as an option: it begins with "-" and is not a lone "-".
bool looks_like_option(std::string_view word) { return word.size() > 1 && word[0] == '-'; }

class Matcher {
 public:
  Matcher(const CommandTree& tree, std::span<const std::string_view> words, const Invocation& invocation,
          std::pmr::memory_resource* arena)
      : tree_(tree), words_(words), invocation_(invocation), arena_(arena) {}

  Result<Matches> run() {
    if (const ParseError* refused = tree_.error()) return *refused;
    Matches root(arena_);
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
    return Result<Matches>(std::move(root));
  }

 private:
  // Where matching stands within the command entered last.
  struct Level {
    NodeId cmd = kNoNode;
    Matches* matches = nullptr;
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

  void enter(NodeId cmd, Matches& matches) {
    level_ = Level{};
    level_.cmd = cmd;
    level_.matches = &matches;
    level_.next_positional = next_positional_from(cmd, 0);
    const std::span<const Arg> args = tree_.args(cmd);
    // One record per argument, more only when options split a list's words.
    if (!args.empty()) matches.reserve(args.size());
  }

  // Whether `def`, an argument of the current command, already has a value.
  bool given(const Arg& def) const {
    const std::size_t index = static_cast<std::size_t>(&def - tree_.args(level_.cmd).data());
    if (index < 64) return (level_.given >> index) & 1u;
    return level_.matches->contains(def.id());
  }
  void mark_given(const Arg& def) {
    const std::size_t index = static_cast<std::size_t>(&def - tree_.args(level_.cmd).data());
    if (index < 64) level_.given |= std::uint64_t{1} << index;
  }

  // The index of the first positional of `cmd` at or after `from`.
  std::size_t next_positional_from(NodeId cmd, std::size_t from) const {
    const std::span<const Arg> args = tree_.args(cmd);
    while (from < args.size() && args[from].kind() != ArgKind::Positional) ++from;
    return from;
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
      if (looks_like_option(word)) {
        level_.any_word = true;
        level_.pending = nullptr;
        if (read_option(word) == kFailed) return kFailed;
        // The option before this word wanted it as its value.
        if (pending) return missing_value(*pending);
        return kGoOn;
      }
    }
    level_.any_word = true;
    if (tree_.has_subcommands(level_.cmd)) return read_subcommand(word);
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
    Matches& sub = level_.matches->set_subcommand(tree_.command(child).name());
    enter(child, sub);
    return kGoOn;
  }

  Failure read_positional(std::string_view word) {
    const std::span<const Arg> args = tree_.args(level_.cmd);
    const std::size_t at = level_.next_positional;
    if (at >= args.size()) return fail(ParseError::unexpected_argument(word));
    const Arg& def = args[at];
    if (store(def, word) == kFailed) return kFailed;
    if (def.is_trailing()) level_.trailing = true;
    if (!def.is_many()) level_.next_positional = next_positional_from(level_.cmd, at + 1);
    return kGoOn;
  }

  // Reads an option word: "--name", "--name=value", "-c", "-cvalue", "-c=value".
  Failure read_option(std::string_view word) {
    if (word[1] != '-' && tree_.groups_short_flags()) return read_short_group(word);
    const Command& node = tree_.command(level_.cmd);
    std::string_view name;
    std::optional<std::string_view> attached;
    const Arg* def = nullptr;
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
      if (!help && !version) def = tree_.find_long(level_.cmd, long_name);
    } else {
      name = word.substr(0, 2);
      const std::string_view rest = word.substr(2);
      if (!rest.empty()) attached = rest[0] == '=' ? rest.substr(1) : rest;
      help = word[1] == 'h';
      version = word[1] == 'V' && node.has_version();
      if (!help && !version) def = tree_.find_short(level_.cmd, word[1]);
    }
    if (help || version) {
      if (attached) return fail(ParseError::unexpected_value(*attached, name));
      if (help) return request(ParseError::help_requested(help_text(tree_, level_.cmd, invocation_)));
      return request(ParseError::version_requested(version_text(tree_, invocation_)));
    }
    if (!def) return unknown_option(name);
    return read_option_value(*def, attached);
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
      const Arg* def = help || version ? nullptr : tree_.find_short(level_.cmd, letter);
      if (!help && !version && !def) return unknown_option(name);
      const bool takes_value = def && def->takes_value();
      if (!takes_value && !rest.empty() && rest[0] == '=') {
        return fail(ParseError::unexpected_value(rest.substr(1), def ? argument_display(*def) : name));
      }
      if (help) return request(ParseError::help_requested(help_text(tree_, level_.cmd, invocation_)));
      if (version) return request(ParseError::version_requested(version_text(tree_, invocation_)));
      if (takes_value) {
        std::optional<std::string_view> attached;
        if (!rest.empty()) attached = rest[0] == '=' ? rest.substr(1) : rest;
        return read_option_value(*def, attached);
      }
      if (read_option_value(*def, std::nullopt) == kFailed) return kFailed;
    }
    return kGoOn;
  }

  Failure read_option_value(const Arg& def, std::optional<std::string_view> attached) {
    Matches& matches = *level_.matches;
    if (def.kind() == ArgKind::Flag) {
      if (attached) return fail(ParseError::unexpected_value(*attached, argument_display(def)));
      if (def.is_counted()) {
        matches.add_count(def.id());
        mark_given(def);
        return kGoOn;
      }
      if (given(def)) return fail(ParseError::repeated_argument(argument_display(def)));
      matches.add_flag(def.id(), true);
      mark_given(def);
      return kGoOn;
    }
    if (!def.is_many() && given(def)) {
      return fail(ParseError::repeated_argument(argument_display(def)));
    }
    if (attached) return store(def, *attached);
    const std::size_t value_at = next_ + 1;
    if (value_at >= words_.size()) return missing_value(def);
    if (looks_like_option(words_[value_at])) {
      // Read the next word as the option it looks like; if that succeeds this
      // option still lacks its value.
      level_.pending = &def;
      return kGoOn;
    }
    next_ = value_at;
    return store(def, words_[value_at]);
  }

  // Stores `word` under the argument's id, read through its value type.
  Failure store(const Arg& def, std::string_view word) {
    Matches& matches = *level_.matches;
    switch (def.value_type()) {
      case ValueType::Text:
      case ValueType::Path:
        if (def.has_choices() && !is_choice(def, word)) return not_a_choice(def, word);
        if (def.is_many()) {
          // A list positional may take every word still to come; a repeated
          // option grows as it is given.
          const bool positional = def.kind() == ArgKind::Positional;
          const std::size_t room = positional && !given(def) ? words_.size() - next_ : 0;
          matches.add_list_word(def.id(), std::string(word), def.value_type(), room);
        } else {
          matches.add_word(def.id(), word, def.value_type());
        }
        mark_given(def);
        return kGoOn;
      case ValueType::U64:
      case ValueType::U32: {
        const IntegerReading number =
            def.value_type() == ValueType::U64 ? read_u64(word) : read_u32(word);
        if (!number.ok) return fail(ParseError::bad_value(word, argument_display(def), number.problem));
        matches.add_number(def.id(), number.value, def.value_type());
        mark_given(def);
        return kGoOn;
      }
      case ValueType::Bool:
        break;
    }
    assert(false && "a value-taking argument has a Bool type");
    return kGoOn;
  }

  // The checks of a level whose words are done: bare command, required
  // arguments, then flags and defaults for what is absent.
  Failure finish_level(bool descending) {
    const Command& node = tree_.command(level_.cmd);
    if (node.is_help_if_bare() && !level_.any_word) {
      return request(ParseError::help_on_bare_command(help_text(tree_, level_.cmd, invocation_)));
    }
    Matches& matches = *level_.matches;
    for (const Arg& def : tree_.args(level_.cmd)) {
      if (given(def)) continue;
      if (def.is_required()) return fail(ParseError::missing_argument(argument_display(def)));
      if (def.is_counted()) {
        matches.add_number(def.id(), 0, ValueType::U64);
      } else if (def.kind() == ArgKind::Flag) {
        matches.add_flag(def.id(), false);
      } else if (def.has_default()) {
        if (store(def, def.default_value()) == kFailed) return kFailed;
      }
    }
    if (!descending && node.is_subcommand_required()) return fail(ParseError::no_subcommand());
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
        if (word == "-h" || word == "--help") {
          return ParseError::help_requested(help_text(tree_, help_cmd, invocation_));
        }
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
    return ParseError::help_requested(help_text(tree_, target, invocation_));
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
