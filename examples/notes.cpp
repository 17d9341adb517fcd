// A small program that declares its own command line with cmdline and reads
// it into a struct of its own:
//
//   notes [-v]... add [-t TAG]... [-p] [-u] <WORDS>...   add a note (tag "inbox" unless given)
//   notes [-v]... list [--limit N] [-s newest|oldest]   list notes (10, newest first, unless given)
//
// Short flags group ("-pu" is "-p -u", "-pt work" is "-p -t work"), -v counts
// ("-vv"), --tag may be given again and again, and --sort takes one of its
// choices. It prints what it understood; a real program would act on it.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/cmdline/command_tree.hpp"
#include "zarn/cmdline/parse_args.hpp"

namespace {

using zarn::cmdline::Arg;
using zarn::cmdline::Command;
using zarn::cmdline::ValueType;

// What the program acts on.
struct Request {
  enum class Action { Add, List } action = Action::List;
  std::uint64_t verbosity = 0;     // -v, once per -v
  std::vector<std::string> words;  // add: the note's words
  std::vector<std::string> tags;   // add: every --tag, "inbox" by default
  bool pin = false;                // add: --pin
  bool urgent = false;             // add: --urgent
  std::uint64_t limit = 0;         // list: --limit, 10 by default
  std::string sort;                // list: --sort, "newest" by default
};

// Argument tables are static: the tree refers to them and copies nothing.
constexpr Arg kRootArgs[] = {
    Arg::flag("verbose").long_name("verbose").short_name('v').counted().help("Say more; again for more still"),
};
constexpr Arg kAddArgs[] = {
    Arg::positional("words").placeholder("WORDS").many().required().help("The note's text"),
    Arg::option("tag").long_name("tag").short_name('t').placeholder("TAG").repeatable().default_value("inbox")
        .help("Where the note is filed; may be given again"),
    Arg::flag("pin").long_name("pin").short_name('p').help("Keep the note at the top"),
    Arg::flag("urgent").long_name("urgent").short_name('u').help("Mark the note urgent"),
};
constexpr std::string_view kSortOrders[] = {"newest", "oldest"};
constexpr Arg kListArgs[] = {
    Arg::option("limit").long_name("limit").placeholder("N").value_type(ValueType::U64).default_value("10")
        .help("How many notes to show"),
    Arg::option("sort").long_name("sort").short_name('s').placeholder("ORDER").choices(kSortOrders)
        .default_value("newest").help("Which notes come first"),
};

// Declared once, on first use; matching never changes it.
const zarn::cmdline::CommandTree& notes_tree() {
  static const zarn::cmdline::CommandTree tree = [] {
    zarn::cmdline::CommandTree declared;
    zarn::cmdline::CommandBuilder root = declared.root(Command("notes").args(kRootArgs).about("Keeps short notes")
                                                     .version("0.1").subcommand_required().help_if_bare());
    root.subcommand(Command("add").args(kAddArgs).about("Add a note"));
    root.subcommand(Command("list").args(kListArgs).about("List the notes").alias("ls"));
    return declared;
  }();
  return tree;
}

// Matching has checked everything the tables say (required words, numbers,
// choices, defaults), so every take below finds its value.
Request extract(zarn::cmdline::Matches& matches) {
  Request request;
  request.verbosity = *matches.take_one<std::uint64_t>("verbose");
  zarn::cmdline::SubcommandMatch sub = *matches.take_subcommand();
  if (sub.name == "add") {
    request.action = Request::Action::Add;
    request.words = *sub.matches.take_all<std::string>("words");
    request.tags = *sub.matches.take_all<std::string>("tag");
    request.pin = *sub.matches.take_one<bool>("pin");
    request.urgent = *sub.matches.take_one<bool>("urgent");
  } else {
    request.limit = *sub.matches.take_one<std::uint64_t>("limit");
    request.sort = *sub.matches.take_one<std::string>("sort");
  }
  return request;
}

std::string joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : std::string(between)) + part;
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const zarn::cmdline::CommandTree& tree = notes_tree();
  if (const zarn::cmdline::ParseError* refused = tree.error()) {  // a mistake in the declarations above
    std::fputs(refused->render().c_str(), stderr);
    return 70;
  }
  zarn::cmdline::Result<zarn::cmdline::Matches> parsed = zarn::cmdline::parse_args(tree, argc, argv);
  if (!parsed) {
    const zarn::cmdline::ParseError& error = parsed.error();
    std::fputs(error.render().c_str(), error.for_standard_output() ? stdout : stderr);
    return error.exit_status();
  }
  const Request request = extract(parsed.value());
  if (request.verbosity > 0) std::printf("verbosity %llu\n", static_cast<unsigned long long>(request.verbosity));
  if (request.action == Request::Action::Add) {
    std::printf("add \"%s\" to %s%s%s\n", joined(request.words, " ").c_str(), joined(request.tags, " and ").c_str(),
                request.pin ? ", pinned" : "", request.urgent ? ", urgent" : "");
  } else {
    std::printf("list up to %llu notes, %s first\n", static_cast<unsigned long long>(request.limit),
                request.sort.c_str());
  }
  return 0;
}
