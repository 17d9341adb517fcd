// The match result: takes remove what they return, values keep command-line
// order, the subcommand can be read without taking it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/cmdline/matches.hpp"
#include "cmdline/match_recorder.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"

using zarn::cmdline::Matches;
using Recorder = zarn::cmdline::detail::MatchRecorder;
using zarn::cmdline::ValueType;

namespace {

// Buffers are compared by address: a moved-out text keeps the buffer it had.
const void* address(const char* text) { return text; }

}  // namespace

HARNESS_CASE(take_one_returns_each_type_and_removes_it) {
  Matches m;
  Recorder::add_text(m, "name", "alpha");
  Recorder::add_text(m, "file", "notes/a.txt", ValueType::Path);
  Recorder::add_number(m, "count", 18446744073709551615u);
  Recorder::add_number(m, "gen", 4294967295u, ValueType::U32);
  Recorder::add_flag(m, "all", true);
  Recorder::add_flag(m, "quiet", false);

  HARNESS_CHECK(m.take_one<std::string>("name") == "alpha");
  HARNESS_CHECK(m.take_one<std::filesystem::path>("file") == std::filesystem::path("notes/a.txt"));
  HARNESS_CHECK(m.take_one<std::uint64_t>("count") == std::uint64_t{18446744073709551615u});
  HARNESS_CHECK(m.take_one<std::uint32_t>("gen") == std::uint32_t{4294967295u});
  HARNESS_CHECK(m.take_one<bool>("all") == true);
  // A stored false is a value, not nothing.
  HARNESS_CHECK(m.take_one<bool>("quiet") == false);

  // A taken value is gone, and a second take finds nothing; with its id as
  // context, so that a failed row names itself.
  for (std::string_view id : {"name", "file", "count", "gen", "all", "quiet"}) {
    HARNESS_CAPTURE(id);
    HARNESS_CHECK(!m.contains(id));
    HARNESS_CHECK(m.take_one<bool>(id) == std::nullopt);
  }
  for (const Recorder::Record& v : Recorder::records(m)) {
    HARNESS_CAPTURE(v.id);
    HARNESS_CHECK(v.taken);
  }
}

HARNESS_CASE(take_one_of_an_absent_id_is_nothing) {
  Matches m;
  Recorder::add_text(m, "name", "alpha");
  HARNESS_CHECK(m.take_one<std::string>("other") == std::optional<std::string>());
  HARNESS_CHECK(!m.take_all<std::string>("other").has_value());
  HARNESS_CHECK(m.contains("name"));
}

HARNESS_CASE(take_all_keeps_command_line_order_and_moves_long_texts) {
  Matches m;
  const std::string long_word(100, 'x');
  Recorder::add_text(m, "words", "one");
  Recorder::add_text(m, "other", "keep");
  Recorder::add_text(m, "words", long_word);
  Recorder::add_text(m, "words", "three");
  const void* before = address(Recorder::records(m)[2].text.data());
  std::optional<std::vector<std::string>> words = m.take_all<std::string>("words");
  HARNESS_REQUIRE(words.has_value());
  HARNESS_CHECK(*words == std::vector<std::string>{"one", long_word, "three"});
  HARNESS_REQUIRE(words->size() == 3u);
  // The long word's buffer is moved, not copied.
  HARNESS_CHECK(address((*words)[1].data()) == before);
  HARNESS_CHECK(!m.contains("words"));
  HARNESS_CHECK(m.take_one<std::string>("other") == "keep");
}

// A list's words stored one after another share a record; a run split by
// another value still comes back whole and in order, and nothing is copied.
HARNESS_CASE(list_words_come_back_in_order_whether_in_one_run_or_split) {
  const std::string long_word(100, 'x');
  Matches whole;
  Recorder::add_list_word(whole, "words", "one", ValueType::Text, 2);
  Recorder::add_list_word(whole, "words", long_word);
  HARNESS_REQUIRE(Recorder::records(whole).size() == 1u);
  const std::string* before = Recorder::records(whole)[0].words.data();
  std::vector<std::string> words = whole.take_all<std::string>("words").value_or(std::vector<std::string>{});
  HARNESS_CHECK(words == std::vector<std::string>{"one", long_word});
  // A single run moves out as it is.
  HARNESS_CHECK(words.data() == before);
  HARNESS_CHECK(!whole.contains("words"));

  Matches split;
  Recorder::add_list_word(split, "words", "one");
  Recorder::add_text(split, "other", "keep");
  Recorder::add_list_word(split, "words", long_word);
  Recorder::add_list_word(split, "words", "three");
  const void* long_before = address(Recorder::records(split)[2].words[0].data());
  words = split.take_all<std::string>("words").value_or(std::vector<std::string>{});
  HARNESS_REQUIRE(words == std::vector<std::string>{"one", long_word, "three"});
  // The long word's buffer is moved, not copied.
  HARNESS_CHECK(address(words[1].data()) == long_before);
  HARNESS_CHECK(split.take_one<std::string>("other") == "keep");

  Matches paths;
  Recorder::add_list_word(paths, "files", "a/b", ValueType::Path);
  Recorder::add_list_word(paths, "files", "c", ValueType::Path);
  HARNESS_CHECK(paths.take_all<std::filesystem::path>("files") ==
                std::vector<std::filesystem::path>{"a/b", "c"});
}

HARNESS_CASE(subcommand_is_read_without_taking_then_taken_once) {
  Matches m;
  HARNESS_CHECK(m.subcommand_name() == std::optional<std::string_view>());
  HARNESS_CHECK(!m.take_subcommand().has_value());
  Matches& sub = Recorder::set_subcommand(m, "send");
  Recorder::add_text(sub, "target", "t");

  // Readable, and reading does not take it.
  HARNESS_CHECK(m.subcommand_name() == "send");
  HARNESS_CHECK(m.subcommand_name() == "send");
  std::optional<zarn::cmdline::SubcommandMatch> taken = m.take_subcommand();
  HARNESS_REQUIRE(taken.has_value());
  HARNESS_CHECK(taken->name == "send");
  HARNESS_CHECK(taken->matches.take_one<std::string>("target") == "t");
  // Gone after the take: a second take finds nothing.
  HARNESS_CHECK(m.subcommand_name() == std::optional<std::string_view>());
  HARNESS_CHECK(!m.take_subcommand().has_value());
}
