// A small program that declares its own command line with cmdline, as structs
// whose members receive the arguments, and reads it into them:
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
#include <variant>
#include <vector>

#include "zarn/cmdline/declaration.hpp"
#include "zarn/cmdline/parse.hpp"

namespace {

namespace cmdline = zarn::cmdline;

struct Add {
  std::vector<std::string> words;
  std::vector<std::string> tags;
  bool pin = false;
  bool urgent = false;

  static constexpr auto declare() {
    return cmdline::command<Add>("add").about("Add a note").fields(
        cmdline::positional(&Add::words, "words").placeholder("WORDS").required().help("The note's text"),
        cmdline::option(&Add::tags, "tag").long_name("tag").short_name('t').placeholder("TAG").default_value("inbox")
            .help("Where the note is filed; may be given again"),
        cmdline::flag(&Add::pin, "pin").long_name("pin").short_name('p').help("Keep the note at the top"),
        cmdline::flag(&Add::urgent, "urgent").long_name("urgent").short_name('u').help("Mark the note urgent"));
  }
};

constexpr std::string_view kSortOrders[] = {"newest", "oldest"};

struct List {
  std::uint64_t limit = 0;
  std::string sort;

  static constexpr auto declare() {
    return cmdline::command<List>("list").about("List the notes").alias("ls").fields(
        cmdline::option(&List::limit, "limit").long_name("limit").placeholder("N").default_value("10")
            .help("How many notes to show"),
        cmdline::option(&List::sort, "sort").long_name("sort").short_name('s').placeholder("ORDER")
            .choices(kSortOrders).default_value("newest").help("Which notes come first"));
  }
};

struct Notes {
  std::uint64_t verbosity = 0;
  std::variant<Add, List> command;

  static constexpr auto declare() {
    return cmdline::command<Notes>("notes").about("Keeps short notes").version("0.1").subcommand_required()
        .help_if_bare().fields(
            cmdline::count(&Notes::verbosity, "verbose").long_name("verbose").short_name('v')
                .help("Say more; again for more still"),
            cmdline::subcommands(&Notes::command, "command"));
  }
};

std::string joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : std::string(between)) + part;
  return text;
}

void act(const Add& add) {
  std::printf("add \"%s\" to %s%s%s\n", joined(add.words, " ").c_str(), joined(add.tags, " and ").c_str(),
              add.pin ? ", pinned" : "", add.urgent ? ", urgent" : "");
}

void act(const List& list) {
  std::printf("list up to %llu notes, %s first\n", static_cast<unsigned long long>(list.limit), list.sort.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  cmdline::Result<Notes> parsed = cmdline::parse<Notes>(argc, argv);
  if (!parsed) {  // help, version, or a mistake: show it where it belongs
    const cmdline::ParseError& error = parsed.error();
    std::fputs(error.render().c_str(), error.for_standard_output() ? stdout : stderr);
    return error.exit_status();
  }
  const Notes& notes = parsed.value();
  if (notes.verbosity > 0) std::printf("verbosity %llu\n", static_cast<unsigned long long>(notes.verbosity));
  std::visit([](const auto& command) { act(command); }, notes.command);
  return 0;
}
