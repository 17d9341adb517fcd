// The bash completion script. The function walks the words before the one
// being completed to find the level (a number per command of the tree), then
// offers that level's candidates that begin with the current word.
#include <string>

#include "completion_model.hpp"
#include "zarn/cmdline/completions.hpp"
#include "shell_quote.hpp"

namespace zarn::cmdline {

namespace {

using completion::Level;
using completion::Model;
using completion::sh_quote;

// What the walk does when it meets an option: an option that takes a value
// makes the next word that value (its choices are what that word offers),
// and an option given once at most is noted so that it is not offered again.
std::string on_option(const completion::OptionWord& option) {
  std::string out;
  if (option.takes_value) {
    out += "value_next=1; value_files=";
    out += option.completes_files ? "1" : "0";
    if (!option.choices.empty()) {
      out += "; value_words=(";
      for (std::string_view choice : option.choices) out += " " + sh_quote(choice);
      out += " )";
    }
  }
  if (!option.once_key.empty()) {
    if (!out.empty()) out += "; ";
    out += "given+='" + option.once_key + " '";
  }
  return out;
}

void write_walk(std::string& out, const Model& model) {
  out += "    local state=0 value_next=0 value_files=0 given=' ' i word\n";
  out += "    local -a value_words=()\n";
  out += "    for ((i = 1; i < COMP_CWORD; i++)); do\n";
  out += "        word=${COMP_WORDS[i]}\n";
  // bash splits "--option=value" at the "=" (it is in COMP_WORDBREAKS): the
  // value is then the word after a word "=".
  out += "        if ((value_next)); then\n";
  out += "            [[ $word == = ]] || { value_next=0; value_files=0; value_words=(); }\n";
  out += "            continue\n";
  out += "        fi\n";
  out += "        case $state in\n";
  for (std::size_t at = 0; at < model.levels.size(); ++at) {
    const Level& level = model.levels[at];
    out += "            " + std::to_string(at) + ")\n";
    out += "                case $word in\n";
    for (const completion::Step& step : level.steps) {
      out += "                    " + sh_quote(step.word) + ") state=" + std::to_string(step.to) + " ;;\n";
    }
    for (const completion::OptionWord& option : level.options) {
      const std::string action = on_option(option);
      if (!action.empty()) out += "                    " + sh_quote(option.spelling) + ") " + action + " ;;\n";
    }
    out += "                esac ;;\n";
  }
  out += "        esac\n";
  out += "    done\n";
}

void write_candidates(std::string& out, const Model& model) {
  out += "    local -a candidates=()\n";
  out += "    local files=0\n";
  out += "    if ((value_next)); then\n";
  out += "        files=$value_files\n";
  out += "        candidates=(\"${value_words[@]}\")\n";
  out += "    else\n";
  out += "        case $state in\n";
  for (std::size_t at = 0; at < model.levels.size(); ++at) {
    const Level& level = model.levels[at];
    out += "            " + std::to_string(at) + ")\n";
    out += "                if [[ $cur == -* ]]; then\n";
    out += "                    candidates=(";
    for (const completion::OptionWord& option : level.options) {
      if (option.once_key.empty()) out += " " + sh_quote(option.spelling);
    }
    out += " )\n";
    for (const completion::OnceGroup& group : completion::once_groups(level)) {
      out += "                    [[ $given == *' " + std::string(group.key) + " '* ]] || candidates+=(";
      for (const completion::OptionWord* option : group.spellings) out += " " + sh_quote(option->spelling);
      out += " )\n";
    }
    out += "                else\n";
    out += "                    candidates=(";
    for (const completion::Offer& offer : level.subcommands) out += " " + sh_quote(offer.name);
    out += " )\n";
    if (level.positionals_are_files) out += "                    files=1\n";
    out += "                fi ;;\n";
  }
  out += "        esac\n";
  out += "    fi\n";
}

}  // namespace

std::string bash_completion(const CommandTree& tree) {
  const Model model = completion::build_model(tree);
  const std::string function = "_" + completion::identifier(tree.command(tree.root_id()).name()) + "_complete";
  std::string out = "# bash completion for " + completion::one_line(tree.command(tree.root_id()).name()) +
                    "; generated from its command tree, do not edit.\n";
  out += function + "() {\n";
  out += "    local cur=${COMP_WORDS[COMP_CWORD]}\n";
  // Right after "--option=" the word being completed is the "=" itself, and
  // what the candidates replace is the empty text after it.
  out += "    [[ $cur == = ]] && cur=\n";
  write_walk(out, model);
  write_candidates(out, model);
  out += "    COMPREPLY=()\n";
  out += "    local candidate\n";
  out += "    for candidate in \"${candidates[@]}\"; do\n";
  out += "        [[ $candidate == \"$cur\"* ]] && COMPREPLY+=(\"$candidate\")\n";
  out += "    done\n";
  out += "    if ((files)); then\n";
  out += "        compopt -o filenames 2>/dev/null\n";
  out += "        mapfile -t -O \"${#COMPREPLY[@]}\" COMPREPLY < <(compgen -f -- \"$cur\")\n";
  out += "    fi\n";
  out += "    return 0\n";
  out += "}\n";
  out += "complete -F " + function + " -- " + sh_quote(tree.command(tree.root_id()).name()) + "\n";
  return out;
}

}  // namespace zarn::cmdline
