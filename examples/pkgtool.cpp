// pkgtool: a small package tool whose whole command line is declared as
// structs, one per command, whose members receive the arguments:
//
//   pkgtool [-v]... [--root DIR] [--timeout SECONDS] <COMMAND>
//   pkgtool install [-nf] [-t TARGET] [--priority N] <PACKAGE> [SCRIPT_ARGS]...
//   pkgtool remove [--purge] <PACKAGES>...
//   pkgtool list [--upgradable] [PATTERN]
//
// -v counts and, like --root, is global: it may come before the command or
// after it. --root falls back on $PKGTOOL_ROOT; --target takes one of its
// choices; --priority and --timeout are checked against their ranges. The
// hidden `generate` command prints the completion scripts and the manual
// page, made from the same declaration. It prints what it understood; a real
// tool would act on it.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <zarn/cmdline/completions.hpp>
#include <zarn/cmdline/declaration.hpp>
#include <zarn/cmdline/man_page.hpp>
#include <zarn/cmdline/parse.hpp>

namespace cmdline = zarn::cmdline;

namespace {

constexpr std::string_view kTargets[] = {"x86_64", "aarch64", "riscv64"};

struct Install {
  std::string package;
  std::string target;
  std::int64_t priority = 0;
  bool dry_run = false;
  bool force = false;
  std::vector<std::string> script_args;

  static constexpr auto declare() {
    return cmdline::command<Install>("install").about("Install a package").fields(
        cmdline::positional(&Install::package, "package").placeholder("PACKAGE").help("The package to install"),
        cmdline::option(&Install::target, "target").long_name("target").short_name('t').placeholder("TARGET")
            .choices(kTargets).default_value("x86_64").help("The machine to install for"),
        cmdline::option(&Install::priority, "priority").long_name("priority").placeholder("N").range(-20, 19)
            .default_value("0").help("Lower runs first"),
        cmdline::flag(&Install::dry_run, "dry_run").long_name("dry-run").short_name('n')
            .help("Show what would be done"),
        cmdline::flag(&Install::force, "force").long_name("force").short_name('f')
            .help("Replace an installed version"),
        cmdline::positional(&Install::script_args, "script_args").placeholder("SCRIPT_ARGS").trailing()
            .help("Handed to the package's install script as they are"));
  }
};

struct Remove {
  std::vector<std::string> packages;
  bool purge = false;

  static constexpr auto declare() {
    return cmdline::command<Remove>("remove").about("Remove packages").alias("rm").fields(
        cmdline::positional(&Remove::packages, "packages").placeholder("PACKAGES").required()
            .help("The packages to remove"),
        cmdline::flag(&Remove::purge, "purge").long_name("purge").help("Remove their settings too"));
  }
};

struct List {
  std::optional<std::string> pattern;
  bool upgradable = false;

  static constexpr auto declare() {
    return cmdline::command<List>("list").about("List installed packages").fields(
        cmdline::positional(&List::pattern, "pattern").placeholder("PATTERN").help("Only names holding this"),
        cmdline::flag(&List::upgradable, "upgradable").long_name("upgradable").short_name('u')
            .help("Only those with a newer version"));
  }
};

constexpr std::string_view kDocuments[] = {"bash", "zsh", "fish", "man"};

struct Generate {
  std::string document;

  static constexpr auto declare() {
    return cmdline::command<Generate>("generate").about("Print a completion script or the manual page").hidden()
        .fields(cmdline::positional(&Generate::document, "document").placeholder("DOCUMENT").choices(kDocuments));
  }
};

struct Pkgtool {
  std::uint64_t verbosity = 0;
  std::optional<std::filesystem::path> root;
  double timeout = 0;
  std::variant<Install, Remove, List, Generate> command;

  static constexpr auto declare() {
    return cmdline::command<Pkgtool>("pkgtool").about("Installs and removes packages").version("1.0.0")
        .help_if_bare().fields(
            cmdline::count(&Pkgtool::verbosity, "verbose").long_name("verbose").short_name('v').global()
                .help("Say more; again for more still"),
            cmdline::option(&Pkgtool::root, "root").long_name("root").placeholder("DIR").env("PKGTOOL_ROOT")
                .global().help("Where packages are installed"),
            cmdline::option(&Pkgtool::timeout, "timeout").long_name("timeout").placeholder("SECONDS")
                .range(0.5, 600.0).default_value("30").help("How long to wait for the network"),
            cmdline::subcommands(&Pkgtool::command, "command"));
  }
};

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

// The settings that every command but `generate` reports first.
void report_settings(const Pkgtool& pkgtool) {
  if (pkgtool.verbosity > 0) {
    std::printf("verbosity %llu, timeout %gs\n", static_cast<unsigned long long>(pkgtool.verbosity),
                pkgtool.timeout);
  }
  if (pkgtool.root) std::printf("root %s\n", pkgtool.root->string().c_str());
}

void act(const Pkgtool& pkgtool, const Install& install) {
  report_settings(pkgtool);
  std::printf("install %s for %s, priority %lld%s%s\n", install.package.c_str(), install.target.c_str(),
              static_cast<long long>(install.priority), install.dry_run ? ", dry run" : "",
              install.force ? ", forced" : "");
  if (!install.script_args.empty()) std::printf("script arguments: %s\n", joined(install.script_args).c_str());
}

void act(const Pkgtool& pkgtool, const Remove& remove) {
  report_settings(pkgtool);
  std::printf("remove %s%s\n", joined(remove.packages).c_str(), remove.purge ? ", purged" : "");
}

void act(const Pkgtool& pkgtool, const List& list) {
  report_settings(pkgtool);
  std::printf("list %s%s\n", list.pattern ? list.pattern->c_str() : "everything",
              list.upgradable ? ", upgradable only" : "");
}

// Prints the document alone, so that its output can go straight to a file.
void act(const Pkgtool&, const Generate& generate) {
  const cmdline::CommandTree& tree = cmdline::tree_of<Pkgtool>();
  const std::string text = generate.document == "bash"   ? cmdline::bash_completion(tree)
                           : generate.document == "zsh"  ? cmdline::zsh_completion(tree)
                           : generate.document == "fish" ? cmdline::fish_completion(tree)
                                                         : cmdline::man_page(tree);
  std::fputs(text.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  cmdline::Result<Pkgtool> parsed = cmdline::parse<Pkgtool>(argc, argv);
  if (!parsed) {  // help, version, or a mistake: show it where it belongs
    const cmdline::ParseError& error = parsed.error();
    std::fputs(error.render().c_str(), error.for_standard_output() ? stdout : stderr);
    return error.exit_status();
  }
  const Pkgtool& pkgtool = parsed.value();
  std::visit([&pkgtool](const auto& command) { act(pkgtool, command); }, pkgtool.command);
  return 0;
}
