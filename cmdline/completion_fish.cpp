// The fish completion script: a function that walks the words typed so far to
// find the level, and one `complete` line per offer, guarded by that level.
#include <string>

#include "completion_model.hpp"
#include "zarn/cmdline/completions.hpp"
#include "shell_quote.hpp"

namespace zarn::cmdline {

namespace {

using completion::fish_quote;
using completion::Level;
using completion::Model;

// The function that finds the level also notes, in the global list named
// `given`, the options given once at most that the words typed so far hold:
// fish runs a command substitution in the shell itself, so a guard that
// calls the function can read the list right after.
void write_state_function(std::string& out, const Model& model, const std::string& function,
                          const std::string& given) {
  out += "function " + function + "\n";
  out += "    set -g " + given + "\n";
  out += "    set -l state 0\n";
  out += "    set -l value_next 0\n";
  out += "    set -l value_key\n";
  out += "    set -l typed (commandline -opc)\n";
  out += "    set -e typed[1]\n";
  out += "    for word in $typed\n";
  out += "        if test $value_next = 1\n";
  out += "            set value_next 0\n";
  out += "            set -q value_key[1]; and set -a " + given + " $value_key\n";
  out += "            set value_key\n";
  out += "            continue\n";
  out += "        end\n";
  for (std::size_t at = 0; at < model.levels.size(); ++at) {
    const Level& level = model.levels[at];
    bool any = false;
    for (const completion::OptionWord& option : level.options) any |= option.takes_value || !option.once_key.empty();
    if (level.steps.empty() && !any) continue;
    out += "        if test $state = " + std::to_string(at) + "\n";
    for (const completion::Step& step : level.steps) {
      out += "            if test \"$word\" = " + fish_quote(step.word) + "\n";
      out += "                set state " + std::to_string(step.to) + "\n";
      out += "                continue\n";
      out += "            end\n";
    }
    for (const completion::OptionWord& option : level.options) {
      if (!option.takes_value && option.once_key.empty()) continue;
      out += "            if test \"$word\" = " + fish_quote(option.spelling) + "\n";
      if (option.takes_value) {
        // An option's value completes through the option's own line, so the
        // option counts as given only once its value has been typed.
        out += "                set value_next 1\n";
        if (!option.once_key.empty()) out += "                set value_key " + option.once_key + "\n";
      } else if (!option.once_key.empty()) {
        out += "                set -a " + given + " " + option.once_key + "\n";
      }
      out += "                continue\n";
      out += "            end\n";
    }
    out += "        end\n";
  }
  out += "    end\n";
  out += "    echo $state\n";
  out += "end\n";
}

}  // namespace

std::string fish_completion(const CommandTree& tree) {
  const Model model = completion::build_model(tree);
  const std::string program = fish_quote(tree.command(tree.root_id()).name());
  const std::string function = "__" + completion::identifier(tree.command(tree.root_id()).name()) + "_level";
  const std::string given = "__" + completion::identifier(tree.command(tree.root_id()).name()) + "_given";
  std::string out = "# fish completion for " + completion::one_line(tree.command(tree.root_id()).name()) +
                    "; generated from its command tree, do not edit.\n";
  write_state_function(out, model, function, given);
  out += "complete -c " + program + " -f\n";
  for (std::size_t at = 0; at < model.levels.size(); ++at) {
    const Level& level = model.levels[at];
    const std::string guard = " -n " + fish_quote("test (" + function + ") = " + std::to_string(at));
    for (const completion::Offer& offer : level.subcommands) {
      // -a is read as fish words: quote the name once for that reading and
      // once more for the script itself.
      out += "complete -c " + program + guard + " -a " + fish_quote(fish_quote(offer.name));
      if (!offer.about.empty()) out += " -d " + fish_quote(completion::one_line(offer.about));
      out += "\n";
    }
    for (const completion::OptionWord& option : level.options) {
      const bool is_long = option.spelling.size() > 2 && option.spelling[1] == '-';
      // An option given once at most is not offered once the words hold it.
      const std::string once_guard =
          option.once_key.empty()
              ? guard
              : " -n " + fish_quote("test (" + function + ") = " + std::to_string(at) + "; and not contains -- " +
                                    option.once_key + " $" + given);
      out += "complete -c " + program + once_guard;
      out += is_long ? " -l " + fish_quote(option.spelling.substr(2)) : " -s " + fish_quote(option.spelling.substr(1));
      // -x: a value is required and is no file name; -r -F: a file name.
      if (option.takes_value) out += option.completes_files ? " -r -F" : " -x";
      if (!option.choices.empty()) {
        // -a is read as fish words: each choice quoted for that reading, and
        // the whole once more for the script itself.
        std::string words;
        for (std::string_view choice : option.choices) words += (words.empty() ? "" : " ") + fish_quote(choice);
        out += " -a " + fish_quote(words);
      }
      if (!option.help.empty()) out += " -d " + fish_quote(completion::one_line(option.help));
      out += "\n";
    }
    if (level.positionals_are_files) out += "complete -c " + program + guard + " -F\n";
  }
  return out;
}

}  // namespace zarn::cmdline
