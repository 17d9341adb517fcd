// The match result: takes remove what they return, values keep command-line
// order, the subcommand can be read without taking it.
#include <filesystem>
#include <string>
#include <vector>

#include "cmdline/matches.hpp"
#include "harness/check.hpp"
#include "harness/declare.hpp"
#include "harness/run_harness.hpp"

namespace {

using cmdline::Matches;
using cmdline::ValueType;
using harness::check;
using harness::check_eq;

void take_one_returns_each_type_and_removes_it() {
  Matches m;
  m.add_text("name", "alpha");
  m.add_text("file", "notes/a.txt", ValueType::Path);
  m.add_number("count", 18446744073709551615u);
  m.add_number("gen", 4294967295u, ValueType::U32);
  m.add_flag("all", true);
  m.add_flag("quiet", false);

  check_eq(*m.take_one<std::string>("name"), std::string("alpha"));
  check(*m.take_one<std::filesystem::path>("file") == std::filesystem::path("notes/a.txt"), "path value");
  check_eq(*m.take_one<std::uint64_t>("count"), std::uint64_t{18446744073709551615u});
  check_eq(*m.take_one<std::uint32_t>("gen"), std::uint32_t{4294967295u});
  check_eq(*m.take_one<bool>("all"), true);
  check_eq(*m.take_one<bool>("quiet"), false, "a stored false is a value, not nothing");

  for (const char* id : {"name", "file", "count", "gen", "all", "quiet"}) {
    check(!m.contains(id), "taken value is gone", id);
    check(!m.take_one<bool>(id).has_value(), "second take finds nothing", id);
  }
  for (const Matches::Value& v : m.values()) check(v.taken, "every value marked taken", v.id);
}

void take_one_of_an_absent_id_is_nothing() {
  Matches m;
  m.add_text("name", "alpha");
  check(!m.take_one<std::string>("other").has_value(), "absent id");
  check(!m.take_all<std::string>("other").has_value(), "absent list");
  check(m.contains("name"), "other values untouched");
}

void take_all_keeps_command_line_order_and_moves_long_texts() {
  Matches m;
  const std::string long_word(100, 'x');
  m.add_text("words", "one");
  m.add_text("other", "keep");
  m.add_text("words", long_word);
  m.add_text("words", "three");
  const char* before = m.values()[2].text.data();
  std::vector<std::string> words = *m.take_all<std::string>("words");
  check_eq(words.size(), std::size_t{3});
  check_eq(words[0], std::string("one"));
  check_eq(words[1], long_word);
  check_eq(words[2], std::string("three"));
  check(words[1].data() == before, "the long word's buffer is moved, not copied");
  check(!m.contains("words"), "list taken");
  check_eq(*m.take_one<std::string>("other"), std::string("keep"));
}

// A list's words stored one after another share a record; a run split by
// another value still comes back whole and in order, and nothing is copied.
void list_words_come_back_in_order_whether_in_one_run_or_split() {
  const std::string long_word(100, 'x');
  Matches whole;
  whole.add_list_word("words", "one", ValueType::Text, 2);
  whole.add_list_word("words", long_word);
  check_eq(whole.values().size(), std::size_t{1});
  const std::string* before = whole.values()[0].words.data();
  std::vector<std::string> words = *whole.take_all<std::string>("words");
  check_eq(words, std::vector<std::string>{"one", long_word});
  check(words.data() == before, "a single run moves out as it is");
  check(!whole.contains("words"), "list taken");

  Matches split;
  split.add_list_word("words", "one");
  split.add_text("other", "keep");
  split.add_list_word("words", long_word);
  split.add_list_word("words", "three");
  const char* long_before = split.values()[2].words[0].data();
  words = *split.take_all<std::string>("words");
  check_eq(words, std::vector<std::string>{"one", long_word, "three"});
  check(words[1].data() == long_before, "the long word's buffer is moved, not copied");
  check_eq(*split.take_one<std::string>("other"), std::string("keep"));

  Matches paths;
  paths.add_list_word("files", "a/b", ValueType::Path);
  paths.add_list_word("files", "c", ValueType::Path);
  check_eq(paths.take_all<std::filesystem::path>("files")->size(), std::size_t{2});
}

void subcommand_is_read_without_taking_then_taken_once() {
  Matches m;
  check(!m.subcommand_name().has_value(), "no subcommand yet");
  check(!m.take_subcommand().has_value(), "nothing to take");
  Matches& sub = m.set_subcommand("send");
  sub.add_text("target", "t");

  check(m.subcommand_name() == std::optional<std::string_view>("send"), "name readable");
  check(m.subcommand_name() == std::optional<std::string_view>("send"), "reading does not take");
  std::optional<cmdline::SubcommandMatch> taken = m.take_subcommand();
  check(taken.has_value(), "subcommand taken");
  check_eq(taken->name, std::string_view("send"));
  check_eq(*taken->matches.take_one<std::string>("target"), std::string("t"));
  check(!m.subcommand_name().has_value(), "gone after the take");
  check(!m.take_subcommand().has_value(), "a second take finds nothing");
}

constexpr harness::TestDescriptor tests[] = {
    harness::test("take_one_returns_each_type_and_removes_it", &take_one_returns_each_type_and_removes_it),
    harness::test("take_one_of_an_absent_id_is_nothing", &take_one_of_an_absent_id_is_nothing),
    harness::test("take_all_keeps_command_line_order_and_moves_long_texts",
                  &take_all_keeps_command_line_order_and_moves_long_texts),
    harness::test("list_words_come_back_in_order_whether_in_one_run_or_split",
                  &list_words_come_back_in_order_whether_in_one_run_or_split),
    harness::test("subcommand_is_read_without_taking_then_taken_once",
                  &subcommand_is_read_without_taking_then_taken_once),
};

}  // namespace

int main(int argc, char** argv) { return harness::main(argc, argv, tests); }
