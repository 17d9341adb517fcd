// The zsh completion function. Like the bash one it walks the words before the
// cursor to find the level; it then hands the level's subcommands or options,
// each with its description, to _describe, and file names to _files.
#include <string>
#include <vector>

#include "completion_model.hpp"
#include "zarn/cmdline/completions.hpp"
#include "shell_quote.hpp"

namespace zarn::cmdline {

namespace {

using completion::Level;
using completion::Model;
using completion::sh_quote;

// An entry for _describe: "name:description", a colon or backslash in the
// name escaped with a backslash.
std::string describe_entry(std::string_view name, std::string_view description) {
  std::string entry;
  for (const char c : name) {
    if (c == ':' || c == '\\') entry += '\\';
    entry += c;
  }
  if (!description.empty()) {
    entry += ':';
    entry += completion::one_line(description);
  }
  return sh_quote(entry);
}

// An option's choices as quoted words.
std::string choice_words(const completion::OptionWord& option) {
  std::string out;
  for (std::string_view choice : option.choices) out += " " + sh_quote(choice);
  return out;
}

// What the walk does when it meets an option: an option that takes a value
// makes the next word that value (its choices are what that word offers),
// and an option given once at most is noted so that it is not offered again.
std::string on_option(const completion::OptionWord& option) {
  std::string out;
  if (option.takes_value) {
    out += "value_next=1; value_files=";
    out += option.completes_files ? "1" : "0";
    if (!option.choices.empty()) out += "; value_words=(" + choice_words(option) + " )";
  }
  if (!option.once_key.empty()) {
    if (!out.empty()) out += "; ";
    out += "given+=('" + option.once_key + "')";
  }
  return out;
}

void write_walk(std::string& out, const Model& model) {
  out += "    local state=0 value_next=0 value_files=0 i word\n";
  out += "    local -a value_words given\n";
  out += "    for ((i = 2; i < CURRENT; i++)); do\n";
  out += "        word=${words[i]}\n";
  out += "        if ((value_next)); then value_next=0; value_files=0; value_words=(); continue; fi\n";
  out += "        case $state in\n";
  for (std::size_t at = 0; at < model.levels.size(); ++at) {
    const Level& level = model.levels[at];
    out += "            (" + std::to_string(at) + ")\n";
    out += "                case $word in\n";
    for (const completion::Step& step : level.steps) {
      out += "                    (" + sh_quote(step.word) + ") state=" + std::to_string(step.to) + " ;;\n";
    }
    for (const completion::OptionWord& option : level.options) {
      const std::string action = on_option(option);
      if (!action.empty()) out += "                    (" + sh_quote(option.spelling) + ") " + action + " ;;\n";
    }
    out += "                esac ;;\n";
  }
  out += "        esac\n";
  out += "    done\n";
}

// "--option=value" is one word in zsh: after the "=" comes the option's
// value, a file name when the option takes a path and nothing to offer
// otherwise. compset moves the text up to the first "=" out of the way, so
// that _files completes what follows it.
void write_attached_values(std::string& out, const Level& level) {
  std::vector<const completion::OptionWord*> with_value;
  for (const completion::OptionWord& option : level.options) {
    if (option.takes_value && option.spelling.starts_with("--")) with_value.push_back(&option);
  }
  if (with_value.empty()) return;
  out += "            if [[ $PREFIX == --*=* ]]; then\n";
  out += "                case ${PREFIX%%=*} in\n";
  for (const completion::OptionWord* option : with_value) {
    if (option->completes_files) {
      out += "                    (" + sh_quote(option->spelling) + ") compset -P 1 '*='; _files ;;\n";
    } else if (!option->choices.empty()) {
      out += "                    (" + sh_quote(option->spelling) + ") compset -P 1 '*='; compadd --" +
             choice_words(*option) + " ;;\n";
    }
  }
  out += "                esac\n";
  out += "                return\n";
  out += "            fi\n";
}

void write_offers(std::string& out, const Model& model) {
  out += "    if ((value_next)); then\n";
  out += "        ((value_files)) && _files\n";
  out += "        ((${#value_words})) && compadd -- \"${value_words[@]}\"\n";
  out += "        return\n";
  out += "    fi\n";
  out += "    local -a entries\n";
  out += "    local files=0\n";
  out += "    case $state in\n";
  for (std::size_t at = 0; at < model.levels.size(); ++at) {
    const Level& level = model.levels[at];
    out += "        (" + std::to_string(at) + ")\n";
    write_attached_values(out, level);
    out += "            if [[ $PREFIX == -* ]]; then\n";
    out += "                entries=(";
    for (const completion::OptionWord& option : level.options) {
      if (option.once_key.empty()) out += " " + describe_entry(option.spelling, option.help);
    }
    out += " )\n";
    for (const completion::OnceGroup& group : completion::once_groups(level)) {
      out += "                ((${given[(Ie)" + std::string(group.key) + "]})) || entries+=(";
      for (const completion::OptionWord* option : group.spellings) {
        out += " " + describe_entry(option->spelling, option->help);
      }
      out += " )\n";
    }
    out += "                _describe -t options option entries\n";
    out += "            else\n";
    out += "                entries=(";
    for (const completion::Offer& offer : level.subcommands) out += " " + describe_entry(offer.name, offer.about);
    out += " )\n";
    out += "                ((${#entries})) && _describe -t commands command entries\n";
    if (level.positionals_are_files) out += "                _files\n";
    out += "            fi ;;\n";
  }
  out += "    esac\n";
}

}  // namespace

std::string zsh_completion(const CommandTree& tree) {
  const Model model = completion::build_model(tree);
  const std::string program = sh_quote(tree.command(tree.root_id()).name());
  const std::string function = "_" + completion::identifier(tree.command(tree.root_id()).name());
  // compinit reads the #compdef line as plain words: blanks would split the
  // name, and quotes would be taken as part of it.
  std::string compdef_name;
  for (const char c : completion::one_line(tree.command(tree.root_id()).name())) compdef_name += c == ' ' ? '_' : c;
  std::string out = "#compdef " + compdef_name + "\n";
  out += "# zsh completion for " + completion::one_line(tree.command(tree.root_id()).name()) +
         "; generated from its command tree, do not edit.\n";
  out += function + "() {\n";
  write_walk(out, model);
  write_offers(out, model);
  out += "}\n";
  out += "if [[ $funcstack[1] == " + function + " ]]; then\n";
  out += "    " + function + " \"$@\"\n";
  out += "else\n";
  out += "    compdef " + function + " " + program + "\n";
  out += "fi\n";
  return out;
}

}  // namespace zarn::cmdline
