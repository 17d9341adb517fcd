// A small program that declares its own command line with cmdline and reads
// it into a struct of its own:
//
//   notes add [--tag TAG] [--pin] <WORDS>...   add a note (tag "inbox" unless given)
//   notes list [--limit N]                     list notes (10 unless given)
//
// It prints what it understood; a real program would act on it.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "zarn/cmdline/command_tree.hpp"
#include "zarn/cmdline/parse_args.hpp"

namespace {

using cmdline::Arg;
using cmdline::ValueType;

// What the program acts on.
struct Request {
  enum class Action { Add, List } action = Action::List;
  std::vector<std::string> words;  // add: the note's words
  std::string tag;                 // add: --tag, "inbox" by default
  bool pin = false;                // add: --pin
  std::uint64_t limit = 0;         // list: --limit, 10 by default
};

// Argument tables are static: the tree refers to them and copies nothing.
constexpr Arg kAddArgs[] = {
    Arg::positional("words").placeholder("WORDS").many().required().help("The note's text"),
    Arg::option("tag").long_name("tag").short_name('t').placeholder("TAG").default_value("inbox")
        .help("Where the note is filed"),
    Arg::flag("pin").long_name("pin").help("Keep the note at the top"),
};
constexpr Arg kListArgs[] = {
    Arg::option("limit").long_name("limit").placeholder("N").value_type(ValueType::U64).default_value("10")
        .help("How many notes to show"),
};

void declare(cmdline::CommandTree& tree) {
  cmdline::CommandBuilder root =
      tree.root("notes").about("Keeps short notes").version("0.1").subcommand_required().help_if_bare();
  root.subcommand("add").args(kAddArgs).about("Add a note");
  root.subcommand("list").args(kListArgs).about("List the notes").alias("ls");
}

// Matching has checked everything the tables say (required words, numbers,
// defaults), so every take below finds its value.
Request extract(cmdline::Matches& matches) {
  Request request;
  cmdline::SubcommandMatch sub = *matches.take_subcommand();
  if (sub.name == "add") {
    request.action = Request::Action::Add;
    request.words = *sub.matches.take_all<std::string>("words");
    request.tag = *sub.matches.take_one<std::string>("tag");
    request.pin = *sub.matches.take_one<bool>("pin");
  } else {
    request.limit = *sub.matches.take_one<std::uint64_t>("limit");
  }
  return request;
}

}  // namespace

int main(int argc, char** argv) {
  cmdline::CommandTree tree;
  declare(tree);
  cmdline::Result<cmdline::Matches> parsed = cmdline::parse_args(tree, argc, argv);
  if (!parsed) {
    const cmdline::ParseError& error = parsed.error();
    std::fputs(error.render().c_str(), error.for_standard_output() ? stdout : stderr);
    return error.exit_status();
  }
  const Request request = extract(parsed.value());
  if (request.action == Request::Action::Add) {
    std::string text;
    for (const std::string& word : request.words) text += (text.empty() ? "" : " ") + word;
    std::printf("add \"%s\" to %s%s\n", text.c_str(), request.tag.c_str(), request.pin ? ", pinned" : "");
  } else {
    std::printf("list up to %llu notes\n", static_cast<unsigned long long>(request.limit));
  }
  return 0;
}
