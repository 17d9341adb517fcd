// Building help, usage and version texts from a command tree, one function per
// section.
#include "zarn/cmdline/help_format.hpp"

#include <algorithm>
#include <string_view>
#include <vector>

#include "text_wrap.hpp"

namespace zarn::cmdline {

namespace {

constexpr std::string_view kHelpFlag = "-h, --help";
constexpr std::string_view kHelpFlagText = "Print help";
constexpr std::string_view kVersionFlag = "-V, --version";
constexpr std::string_view kVersionFlagText = "Print version";
constexpr std::string_view kCommandPlaceholder = "COMMAND";

// One line of a section: the name column and its description.
struct Entry {
  std::string name;
  std::string description;
};

std::string_view placeholder_of(const Arg& def) {
  return def.placeholder().empty() ? def.id() : def.placeholder();
}

// Gives "<FILE>" when required, "[FILE]" when not, and "<FILE>..." for a required list. The
// Arguments section, the usage line and diagnostics share this form.
std::string positional_form(const Arg& def) {
  const bool required = def.is_required();
  std::string out(1, required ? '<' : '[');
  out += placeholder_of(def);
  out += required ? '>' : ']';
  if (def.is_many()) out += "...";
  return out;
}

// Gives "-j, --jobs <N>", "-j <N>", or "    --jobs <N>" without a short name; the four blanks are
// as wide as "-j, ".
std::string option_form(const Arg& def) {
  std::string out;
  if (def.short_name() != '\0') {
    out += '-';
    out += def.short_name();
    if (!def.long_name().empty()) out += ", ";
  } else {
    out += "    ";  // keeps long names aligned under those with a short name
  }
  if (!def.long_name().empty()) {
    out += "--";
    out += def.long_name();
  }
  if (def.takes_value()) {
    out += " <";
    out += placeholder_of(def);
    out += '>';
    if (def.is_many()) out += "...";
  }
  return out;
}

// Puts the help first and then the bracketed notes, as in "Speed [one of: fast, slow] [default:
// fast]". A blank goes in only when something precedes it, so an argument without help starts
// right at its first bracket.
std::string description_of(const Arg& def) {
  std::string out(def.help());
  if (def.has_choices()) {
    if (!out.empty()) out += ' ';
    out += "[one of: ";
    for (std::size_t i = 0; i < def.choices().size(); ++i) {
      if (i > 0) out += ", ";
      out += def.choices()[i];
    }
    out += ']';
  }
  if (def.has_env()) {
    if (!out.empty()) out += ' ';
    out += "[env: ";
    out += def.env();
    out += ']';
  }
  if (def.has_default()) {
    if (!out.empty()) out += ' ';
    out += "[default: ";
    out += def.default_value();
    out += ']';
  }
  return out;
}

// Entries are indented by two blanks, and descriptions by two more than the
// widest name. Where that leaves descriptions too little room, each goes on
// the lines below its name instead, indented by kBelowIndent.
constexpr std::size_t kEntryIndent = 2;
constexpr std::size_t kColumnGap = 2;
constexpr std::size_t kMinDescriptionWidth = 24;
constexpr std::size_t kBelowIndent = 10;

// Writes "\n<title>:\n" and one aligned entry per name, descriptions wrapped
// to `width` columns.
void write_section(std::string& out, std::string_view title, const std::vector<Entry>& entries,
                   std::size_t width) {
  // A section without entries loses its title as well, so callers pass on whatever they gathered
  // without checking it.
  if (entries.empty()) return;
  std::size_t name_width = 0;
  for (const Entry& e : entries) name_width = std::max(name_width, display_width(e.name));
  const std::size_t column = kEntryIndent + name_width + kColumnGap;
  // With a widest name of 20 columns, descriptions start at column 24 and need a width of at least
  // 48; at 47 all descriptions of the section move below their names.
  const bool below = column + kMinDescriptionWidth > width;
  out += '\n';
  out += title;
  out += ":\n";
  for (const Entry& e : entries) {
    out.append(kEntryIndent, ' ');
    out += e.name;
    if (!e.description.empty()) {
      if (below) {
        out += '\n';
        out.append(kBelowIndent, ' ');
        append_wrapped(out, e.description, kBelowIndent, kBelowIndent, width);
      } else {
        // The subtraction cannot wrap around, because name_width is the maximum of the same
        // display_width measure; the widest name still gets kColumnGap blanks. Measuring one side
        // in bytes instead would break this for non-ASCII names.
        out.append(column - kEntryIndent - display_width(e.name), ' ');
        append_wrapped(out, e.description, column, column, width);
      }
    }
    out += '\n';
  }
}


void write_about(std::string& out, const Command& command, std::size_t width) {
  if (command.about().empty()) return;
  append_wrapped(out, command.about(), 0, 0, width);
  out += "\n\n";
}

// Hidden subcommands are left out, and a command whose subcommands are all hidden shows no
// Commands section.
void write_commands(std::string& out, const CommandTree& tree, NodeId cmd, std::size_t width) {
  std::vector<Entry> entries;
  for (NodeId child : tree.children(cmd)) {
    const Command& command = tree.command(child);
    if (!command.is_hidden()) entries.push_back({std::string(command.name()), std::string(command.about())});
  }
  write_section(out, "Commands", entries, width);
}

void write_arguments(std::string& out, const CommandTree& tree, NodeId cmd, std::size_t width) {
  std::vector<Entry> entries;
  for (const Arg& def : tree.args(cmd)) {
    if (def.kind() == ArgKind::Positional) entries.push_back({positional_form(def), description_of(def)});
  }
  write_section(out, "Arguments", entries, width);
}

// Lists the command's own options first, then the global ones of its parent, and so on up to the
// root, and the automatic ones last. The climb starts at the parent, so the command's own global
// options are not listed twice.
void write_options(std::string& out, const CommandTree& tree, NodeId cmd, std::size_t width) {
  std::vector<Entry> entries;
  for (const Arg& def : tree.args(cmd)) {
    if (def.kind() != ArgKind::Positional) entries.push_back({option_form(def), description_of(def)});
  }
  // The global options of the commands above, which this one accepts too.
  for (NodeId above = tree.parent(cmd); above != kNoNode; above = tree.parent(above)) {
    for (const Arg& def : tree.args(above)) {
      if (def.is_global()) entries.push_back({option_form(def), description_of(def)});
    }
  }
  entries.push_back({std::string(kHelpFlag), std::string(kHelpFlagText)});
  if (tree.command(cmd).has_version()) {
    entries.push_back({std::string(kVersionFlag), std::string(kVersionFlagText)});
  }
  write_section(out, "Options", entries, width);
}

}  // namespace

// The view borrows its text from the tree or the invocation, so it must not outlive them.
std::string_view program_shown(const CommandTree& tree, const Invocation& invocation) {
  return invocation.program.empty() ? tree.command(tree.root_id()).name() : invocation.program;
}

// Climbs from `cmd` and stops short of the root, whose place the shown program name takes, then
// writes the names in reverse. For "add" below "remote", it collects "add", "remote" and returns
// "tool remote add"; for the root it returns the program name alone.
std::string command_path(const CommandTree& tree, NodeId cmd, const Invocation& invocation) {
  std::vector<std::string_view> names;
  for (NodeId at = cmd; tree.parent(at) != kNoNode; at = tree.parent(at)) names.push_back(tree.command(at).name());
  std::string out(program_shown(tree, invocation));
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    out += ' ';
    out += *it;
  }
  return out;
}

// Builds a line such as "Usage: tool run [OPTIONS] <FILE>... [COMMAND]", without a line end.
// "[OPTIONS]" is unconditional because the automatic help is an option of every command.
std::string usage_line(const CommandTree& tree, NodeId cmd, const Invocation& invocation) {
  std::string out;
  // Room for a typical line, so that building it allocates once.
  out.reserve(96);
  out += "Usage: ";
  out += command_path(tree, cmd, invocation);
  out += " [OPTIONS]";
  for (const Arg& def : tree.args(cmd)) {
    if (def.kind() != ArgKind::Positional) continue;
    out += ' ';
    out += positional_form(def);
  }
  if (tree.has_subcommands(cmd)) {
    const Command& command = tree.command(cmd);
    // Either setting is enough for angle brackets; the placeholder is shown as optional only when
    // both are off.
    const bool required = command.is_subcommand_required() || command.is_help_if_bare();
    out += required ? " <" : " [";
    out += kCommandPlaceholder;
    out += required ? '>' : ']';
  }
  return out;
}

// Each section writes its own leading blank line, so one that is left out leaves no gap. The usage
// line is the only part that is not wrapped to the width.
std::string help_text(const CommandTree& tree, NodeId cmd, const Invocation& invocation) {
  const std::size_t width = invocation.help_width;
  std::string out;
  write_about(out, tree.command(cmd), width);
  out += usage_line(tree, cmd, invocation);
  out += '\n';
  write_commands(out, tree, cmd, width);
  write_arguments(out, tree, cmd, width);
  write_options(out, tree, cmd, width);
  return out;
}

std::string version_text(const CommandTree& tree, const Invocation& invocation) {
  std::string out(program_shown(tree, invocation));
  out += ' ';
  out += tree.command(tree.root_id()).version();
  out += '\n';
  return out;
}

// Unlike option_form, this shows one spelling, the long one if there is one, and no "..." for a
// list option: "-j, --jobs <N>" in help is "--jobs <N>" here. An option must have at least one of
// the two names before it gets here.
std::string argument_display(const Arg& def) {
  if (def.kind() == ArgKind::Positional) return positional_form(def);
  std::string out;
  if (!def.long_name().empty()) {
    out += "--";
    out += def.long_name();
  } else {
    out += '-';
    out += def.short_name();
  }
  if (def.takes_value()) {
    out += " <";
    out += placeholder_of(def);
    out += '>';
  }
  return out;
}

}  // namespace zarn::cmdline
