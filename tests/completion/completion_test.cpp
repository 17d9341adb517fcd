// The generated completion scripts in the real shells, and the generators on
// random trees.
//
// Each row is a command line as typed before Tab and what every shell must
// offer for it; bash runs the completion function with COMP_WORDS set, zsh the
// real completion system in a pseudo-terminal, fish `complete -C`. The random
// trees hold names and help texts full of quotes, backslashes, dollars and
// leading dots and hyphens: every script must still parse (`bash -n`, `zsh -n`,
// `fish -n`) and groff must take the manual page without a warning.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

#include "zarn/cmdline/command_tree.hpp"
#include "zarn/cmdline/completions.hpp"
#include "zarn/cmdline/man_page.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/failure.hpp"
#include "tests/support/child_process.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::ChildResult;
using test_support::ChildRun;

struct Row {
  std::string line;  // as typed; a trailing blank starts an empty word
  std::vector<std::string> offers;
};

const std::vector<Row>& rows() {
  static const std::vector<Row> table = {
      {"zarn se", {"send", "session-resume", "setup"}},
      {"zarn li", {"list", "list-working", "live"}},
      // Hidden commands (signoff, stash, hook-*) and aliases (deliver) never
      // show. (fish widens a prefix that matches nothing to names that merely
      // contain its letters, so rows without offers avoid such letters.)
      {"zarn s", {"send", "session-resume", "setup", "stop"}},
      {"zarn deli", {}},
      {"zarn h", {"help"}},
      {"zarn live st", {"start", "stop"}},
      {"zarn help l", {"list", "list-working", "live"}},
      // After `help`, each word names a command further down: the offers are
      // its subcommands, and nothing once it has none.
      {"zarn help live s", {"signoff", "start", "stop"}},
      {"zarn help live stop ", {}},
      {"zarn poll myid --", {"--help", "--live", "--psyche", "--pulse-interval", "--session-id", "--setup", "--timeout"}},
      {"zarn live stop --", {"--all", "--help"}},
      // A flag already given is not offered again.
      {"zarn live stop --all --", {"--help"}},
      {"zarn -", {"--help", "--version", "-V", "-h"}},
      // An alias leads to its command's options.
      {"zarn deliver x --", {"--deferred", "--help", "--reply-to"}},
      // The word after an option that takes a value is that value.
      {"zarn poll --timeout ", {}},
      {"zarn new-alarm me 5m --message-file ", {"body.txt", "notes.md"}},
      {"zarn new-alarm me 5m --message-file=", {"body.txt", "notes.md"}},
      {"zarn new-alarm me 5m --message-file=no", {"notes.md"}},
  };
  return table;
}

std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');  // fish: "name<TAB>description"
    if (tab != std::string::npos) line.resize(tab);
    if (!line.empty()) lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

// A child's exit status, and beside it its error output when the status is
// not 0, so that a failed check shows why the child failed.
std::pair<int, std::string> status_of(const ChildResult& result) {
  return {result.exit_status, result.exit_status == 0 ? std::string() : result.err};
}

const std::pair<int, std::string> kSucceeded{0, std::string()};

// A scratch folder of this process, removed when it ends.
struct ScratchFolder {
  explicit ScratchFolder(std::string_view stem)
      : path(fs::temp_directory_path() / (std::string(stem) + std::to_string(::getpid()))) {
    fs::create_directories(path);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

// A folder holding two files, in which the shells run, for file completion.
const fs::path& work_folder() {
  static const ScratchFolder folder("zarn-completion-");
  static const bool filled = [] {
    std::ofstream(folder.path / "body.txt") << "hello\n";
    std::ofstream(folder.path / "notes.md") << "notes\n";
    return true;
  }();
  (void)filled;
  return folder.path;
}

// Runs a shell with `args` inside the work folder.
ChildResult in_work_folder(std::vector<std::string> args) {
  ChildRun run;
  run.program = "/bin/sh";
  run.args = {"-c", "cd \"$0\" && exec \"$@\"", work_folder().string()};
  run.args.insert(run.args.end(), args.begin(), args.end());
  return test_support::run_child(run);
}

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : line) {
    if (c == ' ') {
      words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  words.push_back(word);
  return words;
}

// Both checks name the shell and the line, so that every bad row shows.
void expect_offers(const Row& row, const ChildResult& result, std::string_view shell) {
  const std::string what = std::string(shell) + ": " + row.line + "<Tab>";
  HARNESS_INFO(what);
  HARNESS_CHECK(status_of(result) == kSucceeded);
  std::vector<std::string> expected = row.offers;
  std::sort(expected.begin(), expected.end());
  HARNESS_CHECK(sorted_lines(result.out) == expected);
}


// Where a program's scripts are and what its completion functions are called.
struct Scripts {
  std::string bash, bash_function, zsh_folder, fish;
};

const Scripts& zarn_scripts() {
  static const Scripts scripts = {ZARN_DOCS "/bash/zarn", "_zarn_complete", ZARN_DOCS "/zsh", ZARN_DOCS "/fish/zarn.fish"};
  return scripts;
}

void bash_offers(const Scripts& scripts, const std::vector<Row>& table) {
  for (const Row& row : table) {
    std::vector<std::string> args = {"bash", "--norc", "--noprofile", ZARN_COMPLETION_TESTS "/bash_complete.sh",
                                     scripts.bash, scripts.bash_function};
    for (std::string& word : words_of(row.line)) args.push_back(word);
    expect_offers(row, in_work_folder(args), "bash");
  }
}

void zsh_offers(const Scripts& scripts, const std::vector<Row>& table) {
  std::vector<std::string> args = {"zsh", "-f", ZARN_COMPLETION_TESTS "/zsh_complete.zsh", scripts.zsh_folder};
  for (const Row& row : table) args.push_back(row.line);
  const ChildResult result = in_work_folder(args);
  HARNESS_REQUIRE(status_of(result) == kSucceeded);
  // One block of matches per row, each closed by a line "--".
  std::vector<std::string> blocks(1);
  std::istringstream in(result.out);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "--") {
      blocks.emplace_back();
    } else {
      blocks.back() += line + "\n";
    }
  }
  // One block per row.
  HARNESS_REQUIRE(blocks.size() == table.size() + 1);
  for (std::size_t i = 0; i < table.size(); ++i) {
    expect_offers(table[i], ChildResult{0, blocks[i], {}}, "zsh");
  }
}

void fish_offers(const Scripts& scripts, const std::vector<Row>& table) {
  for (const Row& row : table) {
    ChildResult result = in_work_folder({"fish", "--no-config", "-c", "source $argv[1]; complete -C $argv[2]",
                                         scripts.fish, row.line});
    // fish lists a value typed after "--option=" with the option in front;
    // the other shells list the value alone.
    const std::string word = row.line.substr(row.line.rfind(' ') + 1);
    if (word.starts_with("--") && word.find('=') != std::string::npos) {
      const std::string attached = word.substr(0, word.find('=') + 1);
      std::string values;
      for (const std::string& offer : sorted_lines(result.out)) {
        values += (offer.starts_with(attached) ? offer.substr(attached.size()) : "(whole) " + offer) + "\n";
      }
      result.out = values;
    }
    expect_offers(row, result, "fish");
  }
}

}  // namespace

HARNESS_CASE(bash_offers_what_each_level_has) { bash_offers(zarn_scripts(), rows()); }

HARNESS_CASE(zsh_offers_what_each_level_has) { zsh_offers(zarn_scripts(), rows()); }

HARNESS_CASE(fish_offers_what_each_level_has) { fish_offers(zarn_scripts(), rows()); }

// ---- Choices, options given once, global options ------------------------------

namespace {

// The example package tool's scripts, as it prints them.
const Scripts& pkgtool_scripts() {
  static const ScratchFolder folder("zarn-pkgtool-scripts-");
  static const Scripts scripts = [] {
    const Scripts paths = {(folder.path / "pkgtool.bash").string(), "_pkgtool_complete",
                           (folder.path / "zsh").string(), (folder.path / "pkgtool.fish").string()};
    fs::create_directories(paths.zsh_folder);
    const std::pair<std::string_view, std::string> documents[] = {
        {"bash", paths.bash}, {"zsh", paths.zsh_folder + "/_pkgtool"}, {"fish", paths.fish}};
    for (const auto& [shell, path] : documents) {
      ChildRun run;
      run.program = ZARN_PKGTOOL;
      run.args = {"generate", std::string(shell)};
      const ChildResult printed = test_support::run_child(run);
      if (printed.exit_status != 0) zarn::harness::fail("pkgtool generate " + std::string(shell) + ": " + printed.err);
      std::ofstream(path, std::ios::binary) << printed.out;
    }
    return paths;
  }();
  return scripts;
}

const std::vector<Row>& pkgtool_rows() {
  static const std::vector<Row> table = {
      // An option's choices are what its value offers, however it is spelt.
      {"pkgtool install --target ", {"aarch64", "riscv64", "x86_64"}},
      {"pkgtool install -t ", {"aarch64", "riscv64", "x86_64"}},
      {"pkgtool install --target a", {"aarch64"}},
      {"pkgtool install --target=r", {"riscv64"}},
      {"pkgtool --timeout ", {}},
      {"pkgtool --", {"--help", "--root", "--timeout", "--verbose", "--version"}},
      // An option given once is not offered again under either spelling; a
      // counted flag is. Global options are offered below their command.
      {"pkgtool install --", {"--dry-run", "--force", "--help", "--priority", "--root", "--target", "--verbose"}},
      {"pkgtool install --force --target x86_64 --", {"--dry-run", "--help", "--priority", "--root", "--verbose"}},
      {"pkgtool install -f -n --", {"--help", "--priority", "--root", "--target", "--verbose"}},
      {"pkgtool -v --root /srv remove --verbose --", {"--help", "--purge", "--verbose"}},
      // Hidden commands and aliases are not offered.
      {"pkgtool ", {"help", "install", "list", "remove"}},
  };
  return table;
}

}  // namespace

HARNESS_CASE(bash_offers_choices_once_only_options_and_globals) { bash_offers(pkgtool_scripts(), pkgtool_rows()); }

HARNESS_CASE(zsh_offers_choices_once_only_options_and_globals) { zsh_offers(pkgtool_scripts(), pkgtool_rows()); }

HARNESS_CASE(fish_offers_choices_once_only_options_and_globals) { fish_offers(pkgtool_scripts(), pkgtool_rows()); }

HARNESS_CASE(the_manual_page_shows_choices_environment_and_global_options) {
  ChildRun run;
  run.program = ZARN_PKGTOOL;
  run.args = {"generate", "man"};
  const ChildResult printed = test_support::run_child(run);
  HARNESS_REQUIRE(printed.exit_status == 0);
  const ScratchFolder scratch("zarn-pkgtool-man-");
  std::ofstream(scratch.path / "pkgtool.1", std::ios::binary) << printed.out;
  const ChildResult groff = in_work_folder({"groff", "-man", "-ww", "-z", (scratch.path / "pkgtool.1").string()});
  HARNESS_CHECK(groff.exit_status == 0);
  HARNESS_CHECK(groff.err == "");
  // The root's global --root shows again among the options of each command.
  const std::string root_entry = "\\fB\\-\\-root\\fR <\\fIDIR\\fR>\nWhere packages are installed\n[env: PKGTOOL_ROOT]\n";
  HARNESS_CHECK_CONTAINS(printed.out, ".SS \"pkgtool install\"");
  HARNESS_CHECK_CONTAINS(printed.out, "Lower runs first\n[default: 0]\n");
  HARNESS_CHECK_CONTAINS(printed.out,
                         "The machine to install for\n[one of: x86_64, aarch64, riscv64]\n[default: x86_64]\n");
  std::size_t entries = 0;
  for (std::size_t at = printed.out.find(root_entry); at != std::string::npos;
       at = printed.out.find(root_entry, at + 1)) {
    ++entries;
  }
  HARNESS_CHECK(entries == 4u);  // pkgtool, install, remove, list
  HARNESS_CHECK(printed.out.find("generate") == std::string::npos);
}

HARNESS_CASE(the_manual_page_renders_without_warnings) {
  const ChildResult groff = in_work_folder({"groff", "-man", "-ww", "-z", ZARN_DOCS "/man/zarn.1"});
  HARNESS_CHECK(groff.exit_status == 0);
  HARNESS_CHECK(groff.err == "");  // no warnings
  const ChildResult man = in_work_folder({"man", "--warnings", "-l", ZARN_DOCS "/man/zarn.1"});
  HARNESS_CHECK(man.exit_status == 0);
  HARNESS_CHECK(man.err == "");
  std::ifstream file(ZARN_DOCS "/man/zarn.1");
  const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (std::string_view part : {".SS \"zarn live signoff\"", "\\fB\\-\\-message\\-file\\fR <\\fIMESSAGE_FILE\\fR>",
                                ".SH VERSION\n1.9.3\n"}) {
    HARNESS_CHECK_CONTAINS(page, part);
  }
  for (std::string_view hidden : {"psyche\\-wrapper", "hook\\-check", "\\fBdeliver\\fR", "\\fBstash\\fR"}) {
    HARNESS_CAPTURE(hidden);
    HARNESS_CHECK(page.find(hidden) == std::string::npos);
  }
}

// ---- Random trees -------------------------------------------------------------

namespace {

// Texts that shells and roff treat specially, mixed into random names.
constexpr std::string_view kAwkward[] = {"'", "\"", "\\", "$", "`", "$(x)", "*", "?", "[", ";", "&", "|", "<",
                                         ":", "=", "#", "!", "{", "}", "(", ")", "~", ".", "-", "%", "\\e",
                                         "\\fB", "'\\''", "é", " ", "\t", "\n"};

class RandomTree {
 public:
  explicit RandomTree(unsigned seed) : random_(seed) {}

  void build(zarn::cmdline::CommandTree& tree) {
    zarn::cmdline::Command root = zarn::cmdline::Command(name("prog")).about(text()).version(text());
    const std::size_t count = pick(4);
    if (count == 0) root = root.args(args());
    add_children(tree.root(root), 0, count);
  }

 private:
  std::string_view keep(std::string text) { return texts_.emplace_back(std::move(text)); }

  std::size_t pick(std::size_t below) { return std::uniform_int_distribution<std::size_t>(0, below - 1)(random_); }

  std::string_view name(std::string_view stem) {
    std::string out(stem);
    out += std::to_string(counter_++);
    for (std::size_t i = pick(3); i > 0; --i) {
      const std::string_view bit = kAwkward[pick(std::size(kAwkward))];
      if (bit != "\n" && bit != "\t") out.insert(pick(out.size() + 1), bit);
    }
    return keep(out);
  }

  std::string_view text() {
    std::string out;
    for (std::size_t i = pick(8); i > 0; --i) {
      out += pick(3) == 0 ? std::string(kAwkward[pick(std::size(kAwkward))]) : "word";
      out += pick(4) == 0 ? "\n" : " ";
    }
    if (pick(3) == 0) out.insert(0, pick(2) ? "." : "'");
    return keep(out);
  }

  std::span<const zarn::cmdline::Arg> args() {
    std::vector<zarn::cmdline::Arg>& table = tables_.emplace_back();
    for (std::size_t i = pick(4); i > 0; --i) {
      const std::string_view id = name("a");
      switch (pick(3)) {
        case 0: table.push_back(zarn::cmdline::Arg::flag(id).long_name(id).help(text())); break;
        case 1:
          table.push_back(zarn::cmdline::Arg::option(id).long_name(id).placeholder(name("V")).help(text())
                              .value_type(pick(2) ? zarn::cmdline::ValueType::Path : zarn::cmdline::ValueType::Text)
                              .default_value(text()));
          break;
        default: table.push_back(zarn::cmdline::Arg::positional(id).placeholder(name("P")).help(text())); break;
      }
    }
    return table;
  }

  // Adds `count` subcommands to `parent`, and theirs below them; a command
  // without subcommands gets arguments.
  void add_children(zarn::cmdline::CommandBuilder parent, int depth, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      zarn::cmdline::Command child = zarn::cmdline::Command(name("c")).about(text());
      if (pick(3) == 0) child = child.alias(name("al"));
      if (pick(4) == 0) child = child.hidden();
      const std::size_t grandchildren = depth + 1 < 2 ? pick(4) : 0;
      if (grandchildren == 0) child = child.args(args());
      add_children(parent.subcommand(child), depth + 1, grandchildren);
    }
  }

  std::mt19937 random_;
  std::deque<std::string> texts_;
  std::deque<std::vector<zarn::cmdline::Arg>> tables_;
  int counter_ = 0;
};

}  // namespace

HARNESS_CASE(random_trees_give_scripts_the_shells_parse) {
  // Apart from the work folder, whose listing the file completion rows check.
  const ScratchFolder scratch("zarn-random-trees-");
  const fs::path& folder = scratch.path;
  for (unsigned seed = 1; seed <= 8; ++seed) {
    zarn::cmdline::CommandTree tree;
    RandomTree random(seed);
    random.build(tree);
    HARNESS_REQUIRE(tree.error() == nullptr);
    struct Document {
      std::string file;
      std::string text;
      std::vector<std::string> check;
    };
    const Document documents[] = {
        {"script.bash", zarn::cmdline::bash_completion(tree), {"bash", "-n"}},
        {"script.zsh", zarn::cmdline::zsh_completion(tree), {"zsh", "-n"}},
        {"script.fish", zarn::cmdline::fish_completion(tree), {"fish", "--no-config", "-n"}},
        {"page.1", zarn::cmdline::man_page(tree), {"groff", "-man", "-ww", "-z"}},
    };
    for (const Document& document : documents) {
      const fs::path path = folder / document.file;
      std::ofstream(path, std::ios::binary) << document.text;
      std::vector<std::string> args = document.check;
      args.push_back(path.string());
      const ChildResult result = in_work_folder(args);
      const std::string what = "seed " + std::to_string(seed) + ", " + document.check.front();
      if (result.exit_status != 0 || !result.err.empty()) {
        zarn::harness::fail(what + " refused it:\n" + result.err + "\n---- document ----\n" + document.text);
      }
    }
  }
}
