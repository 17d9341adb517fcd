// Suites and tags, the listing for tools and repeated runs, as a user meets
// them: the fixture's cases (suites_fixture.cpp) run as a child and the whole
// report compared. Every row runs twice, in worker processes (the default)
// and in the harness's own process, and must report alike.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/failure.hpp"
#include "tests/blackbox/blackbox.hpp"

namespace {

// Runs a child program for each row of a table and compares all it leaves behind with texts
// written out in full. A case lists its rows and hands them to expect_reports, which runs each one
// under both modes, masks what varies between builds and runs, and gathers the failures so that
// one bad row does not hide the next. The files that a child writes are the shared state: their
// names hold for the whole process, so they are deleted before each run. The expected texts carry
// counts over the fixture's nine cases, so adding a case there changes most of them.
struct Mode {
  const char* name;
  // Settings that put the child into this mode; an empty map leaves the harness to its default.
  std::map<std::string, std::string> env;
};

// The order matters to callers that index the outputs: row r has its worker-process output at 2r
// and its in-process output at 2r + 1. A third mode would shift those places, and with them the
// index that listing_for_tools uses.
const Mode kModes[] = {
    {"worker processes", {}},
    {"in-process", {{"HARNESS_IN_PROCESS", "1"}}},
};

// What changes from one build or run to the next: places in the fixture,
// thread numbers, times.
std::string mask(std::string text) {
  // Takes in the directory before the file name too, as that depends on where the build ran:
  // `/src/tests/blackbox/suites_fixture.cpp:41:3:` becomes `suites_fixture.cpp:L:C:`. The closing
  // colon is required, so the `file` entries of the JSON listing keep their path and are compared
  // with it.
  static const std::regex source_place("[^ \n']*(suites_fixture|tap_report)\\.cpp:[0-9]+:[0-9]+:");
  // Anchored on the quote before and the words after, so that other numbers in brackets stay as
  // they are and are still compared.
  static const std::regex thread_number("' \\([0-9]+\\) failed at");
  // Matches exactly three decimals, so a time written with more or fewer stays unmasked and fails
  // the comparison: the format is checked though the value is not.
  static const std::regex junit_time("time=\"[0-9]+\\.[0-9]{3}\"");
  // Only digits match, so a line or column written as a string would show up as a difference.
  static const std::regex listed_place("\"line\":[0-9]+,\"column\":[0-9]+");
  // Masks the `finished in` times, which the expected texts write as `<T>`; the replacements below
  // deal with what is particular to these reports.
  text = blackbox::mask_times(std::move(text));
  text = std::regex_replace(text, source_place, "$1.cpp:L:C:");
  text = std::regex_replace(text, junit_time, "time=\"T\"");
  text = std::regex_replace(text, listed_place, "\"line\":L,\"column\":C");
  return std::regex_replace(text, thread_number, "' (N) failed at");
}

// A file the fixture's fails_on_third_run counts its runs in.
std::string counter_file() {
  // The process number keeps two test processes running at once from counting in the same file.
  // Calls within one process give the same path, which lets repeated_runs put it in a row's
  // settings while expect_reports clears it.
  return (std::filesystem::temp_directory_path() / ("suites_counter_" + std::to_string(getpid())))
      .string();
}

// A file the fixture's set-ups and tear-downs note themselves in.
std::string setups_file() {
  // The fixture opens this file to append, so the notes of one run pile up in the order they were
  // made, from whichever process made them.
  return (std::filesystem::temp_directory_path() / ("suites_setups_" + std::to_string(getpid())))
      .string();
}

// A file the fixture's listener, or the TAP example, writes into.
std::string events_file() {
  // One path serves both programs, since a row runs just one of them.
  return (std::filesystem::temp_directory_path() / ("suites_events_" + std::to_string(getpid())))
      .string();
}

std::string read_file(const std::string& path) {
  // A file that does not exist reads as an empty string. A child that wrote nothing is therefore
  // reported as a difference from the expected text, not as an error in reading.
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One run of a program and what it must leave behind. The members are filled by position, so their
// order is part of every table below. `out` and `err` are compared even when empty, which then
// means that nothing may be printed; an empty `events` or `setups` means that the file is not
// looked at.
struct Row {
  const char* what;
  std::vector<std::string> args;  // after --test-threads 1
  std::map<std::string, std::string> env;
  int status;
  std::string out;  // the whole standard output, masked
  std::string err{};  // the whole standard error
  std::string events{};  // what the listener wrote, when not empty
  std::string setups{};  // what the set-ups and tear-downs noted, when not empty
  // Last, so that only the TAP row has to name it, after filling the members before it with empty
  // strings.
  const char* program = SUITES_FIXTURE_EXE;
};

// Runs every row in both modes, the run counter cleared before each; the
// failure names each run that went wrong. Returns the standard outputs, in
// the order run.
std::vector<std::string> expect_reports(const std::vector<Row>& rows) {
  // Collects the failures of all runs; it decides at the end whether the calling case fails.
  std::string wrong;
  std::vector<std::string> outputs;
  for (const Row& row : rows) {
    for (const Mode& mode : kModes) {
      // Leftovers would spoil the next run. After a row that stops at its third round the counter
      // holds 3, so the same row in the other mode would fail in its first round; the other two
      // files are appended to and would show the earlier run's lines first. Removing a file that
      // is not there fails, which does no harm here.
      std::remove(counter_file().c_str());
      std::remove(events_file().c_str());
      std::remove(setups_file().c_str());
      test_support::ChildRun run;
      run.program = row.program;
      // The expected texts fix the order of cases, events and set-up notes, which needs the cases
      // to run one at a time.
      run.args = {"--test-threads", "1"};
      run.args.insert(run.args.end(), row.args.begin(), row.args.end());
      run.env = blackbox::kUnstable;
      run.env.insert(mode.env.begin(), mode.env.end());
      run.env.insert(row.env.begin(), row.env.end());
      // These three names go to every child, whether or not its row looks at the files. The
      // counter's name does not: a row that wants runs counted sets SUITES_FIXTURE_COUNTER itself,
      // and without it earlier_runs gives 0 and fails_on_third_run passes.
      run.env.emplace("SUITES_FIXTURE_EVENTS", events_file());
      run.env.emplace("TAP_OUTPUT", events_file());
      run.env.emplace("SUITES_FIXTURE_SETUPS", setups_file());
      // Settings that this test itself was started with, such as a HARNESS_TAGS or a shard number,
      // would change which cases the child runs and what it reports. The prefixes cover the names
      // set above as well, so clearing must apply to the inherited environment and leave run.env
      // alone.
      run.unset_prefixes = {"HARNESS_", "TEST_TOTAL_SHARDS", "TEST_SHARD_", "XML_OUTPUT_FILE",
                            "TESTBRIDGE_", "SUITES_FIXTURE_", "TAP_OUTPUT"};
      run.time_limit_seconds = 60;
      // Names the row and the mode in each failure, since the same row may go wrong in one mode
      // only.
      const std::string what = std::string(row.what) + " [" + mode.name + "]";
      // The first comparison that fails ends the checks of this run, so a wrong status hides a
      // wrong output; the loop then goes on with the next mode or row.
      try {
        const test_support::ChildResult result = test_support::run_child(run);
        blackbox::expect_status(result, row.status, what);
        blackbox::expect_text(mask(result.out), row.out, what);
        blackbox::expect_text(result.err, row.err, what + " (standard error)");
        if (!row.events.empty()) {
          // Masked like the standard output, because a listener may repeat messages that hold
          // places or times.
          blackbox::expect_text(mask(read_file(events_file())), row.events, what + " (listener)");
        }
        if (!row.setups.empty()) {
          blackbox::expect_text(read_file(setups_file()), row.setups, what + " (set-ups)");
        }
        // Kept unmasked, because listing_for_tools needs the real line numbers. A run that failed
        // a check adds nothing, so positions in the vector can be relied on only when every run
        // went right.
        outputs.push_back(result.out);
      } catch (const zarn::harness::Failure& failure) {
        wrong += "\n=== " + failure.message() + '\n';
      }
    }
  }
  // Cleans up before failing, so that a failed case leaves no files in the temporary directory
  // either.
  std::remove(counter_file().c_str());
  std::remove(events_file().c_str());
  std::remove(setups_file().c_str());
  if (!wrong.empty()) zarn::harness::fail("runs went wrong:" + wrong);
  return outputs;
}

const std::map<std::string, std::string> kNoSettings;

// The number of the fixture's first line that starts with `start`, or 0.
unsigned line_in_fixture(std::string_view start) {
  // If the source cannot be opened, the first getline fails and the result is 0, which is no
  // line's number.
  std::ifstream source(SUITES_FIXTURE_SOURCE);
  std::string line;
  // Counts from 1, as the places in the reports do.
  for (unsigned number = 1; std::getline(source, line); ++number) {
    if (line.starts_with(start)) return number;
  }
  return 0;
}

}  // namespace

// HARNESS_SUITES and HARNESS_TAGS narrow the selection, together with the
// name filters; a JUnit report groups cases by suite once any is declared,
// and keeps its one suite otherwise.
HARNESS_CASE(suites_and_tags_choose_cases) {
  // Running and filtered-out cases add up to nine in each row. The tag `fast` picks
  // parses_numbers, parses_words and both wraps_at cases, 4 of 9; `-text` then takes parses_words
  // away, leaving 3. Leaving out all three suites keeps the 2 cases without one. The first JUnit
  // row leaves out `database`, whose cases fail, and expects the cases without a suite under
  // `test`.
  expect_reports({
      {"HARNESS_TAGS=fast", {}, {{"HARNESS_TAGS", "fast"}}, 0, R"--(
running 4 tests
test parses_numbers ... ok
test parses_words ... ok
test wraps_at/1 ... ok
test wraps_at/80 ... ok

test result: ok. 4 passed; 0 failed; 0 ignored; 0 measured; 5 filtered out; finished in <T>s

)--"},
      {"HARNESS_TAGS=fast,-text", {}, {{"HARNESS_TAGS", "fast,-text"}}, 0, R"--(
running 3 tests
test parses_numbers ... ok
test wraps_at/1 ... ok
test wraps_at/80 ... ok

test result: ok. 3 passed; 0 failed; 0 ignored; 0 measured; 6 filtered out; finished in <T>s

)--"},
      {"HARNESS_SUITES=parsing words", {"words"}, {{"HARNESS_SUITES", "parsing"}}, 0, R"--(
running 1 test
test parses_words ... ok

test result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 8 filtered out; finished in <T>s

)--"},
      {"HARNESS_SUITES=-parsing,-rendering,-database", {}, {{"HARNESS_SUITES", "-parsing,-rendering,-database"}}, 0, R"--(
running 2 tests
test fails_on_third_run ... ok
test stands_alone ... ok

test result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 7 filtered out; finished in <T>s

)--"},
      {"HARNESS_TAGS=fast,,slow", {}, {{"HARNESS_TAGS", "fast,,slow"}}, 101, "",
       "error: HARNESS_TAGS is `fast,,slow`, should be names separated by commas, each maybe "
       "preceded by `-` to leave it out.\n"},
      {"--format junit", {"-Zunstable-options", "--format", "junit"}, {{"HARNESS_SUITES", "-database"}}, 0,
       R"--(<?xml version="1.0" encoding="UTF-8"?>
<testsuites><testsuite name="test" package="test" id="0" errors="0" failures="0" tests="2" skipped="0"><testcase classname="test" name="fails_on_third_run" time="T"/><testcase classname="test" name="stands_alone" time="T"/><system-out/><system-err/></testsuite><testsuite name="parsing" package="parsing" id="1" errors="0" failures="0" tests="2" skipped="0"><testcase classname="parsing" name="parses_numbers" time="T"/><testcase classname="parsing" name="parses_words" time="T"/><system-out/><system-err/></testsuite><testsuite name="rendering" package="rendering" id="2" errors="0" failures="0" tests="3" skipped="0"><testcase classname="rendering" name="renders_tables" time="T"/><testcase classname="rendering" name="wraps_at/1" time="T"/><testcase classname="rendering" name="wraps_at/80" time="T"/><system-out/><system-err/></testsuite></testsuites>
)--"},
      {"--format junit, no suite among the cases", {"-Zunstable-options", "--format", "junit", "--exact", "stands_alone"},
       kNoSettings, 0,
       R"--(<?xml version="1.0" encoding="UTF-8"?>
<testsuites><testsuite name="test" package="test" id="0" errors="0" failures="0" tests="1" skipped="0"><testcase classname="test" name="stands_alone" time="T"/><system-out/><system-err/></testsuite></testsuites>
)--"},
  });
}

// HARNESS_LIST_FORMAT=json makes --list one JSON document with each case's
// name, place, suite and tags; --list alone lists as it always has.
HARNESS_CASE(listing_for_tools) {
  // The outputs come back two to a row, so the plain listing holds places 0 and 1 and the JSON
  // listing of all cases begins at 2. The listings are in order of name, not of declaration.
  const std::vector<std::string> outputs = expect_reports({
      {"--list", {"--list"}, kNoSettings, 0, R"--(fails_on_third_run: test
parses_numbers: test
parses_words: test
reads_rows: test
renders_tables: test
stands_alone: test
wraps_at/1: test
wraps_at/80: test
writes_rows: test

9 tests, 0 benchmarks
)--"},
      {"--list HARNESS_LIST_FORMAT=json", {"--list"}, {{"HARNESS_LIST_FORMAT", "json"}}, 0, R"--({"cases":[
{"name":"fails_on_third_run","file":"tests/blackbox/suites_fixture.cpp","line":L,"column":C,"suite":"","tags":["flaky"],"kind":"test","ignored":false},
{"name":"parses_numbers","file":"tests/blackbox/suites_fixture.cpp","line":L,"column":C,"suite":"parsing","tags":["fast"],"kind":"test","ignored":false},
{"name":"parses_words","file":"tests/blackbox/suites_fixture.cpp","line":L,"column":C,"suite":"parsing","tags":["fast","text"],"kind":"test","ignored":false},
{"name":"reads_rows","file":"tests/blackbox/suites_fixture.cpp","line":L,"column":C,"suite":"database","tags":[],"kind":"test","ignored":false},
{"name":"renders_tables","file":"tests/blackbox/suites_fixture.cpp","line":L,"column":C,"suite":"rendering","tags":["slow"],"kind":"test","ignored":false},
{"name":"stands_alone","file":"tests/blackbox/suites_fixture.cpp","line":L,"column":C,"suite":"","tags":[],"kind":"test","ignored":false},
{"name":"wraps_at/1","file":"tests/blackbox/suites_fixture.cpp","line":L,"column":C,"suite":"rendering","tags":["fast"],"kind":"test","ignored":false},
{"name":"wraps_at/80","file":"tests/blackbox/suites_fixture.cpp","line":L,"column":C,"suite":"rendering","tags":["fast"],"kind":"test","ignored":false},
{"name":"writes_rows","file":"tests/blackbox/suites_fixture.cpp","line":L,"column":C,"suite":"database","tags":[],"kind":"test","ignored":false}
]}
)--"},
      {"--list HARNESS_LIST_FORMAT=json HARNESS_TAGS=slow", {"--list"},
       {{"HARNESS_LIST_FORMAT", "json"}, {"HARNESS_TAGS", "slow"}}, 0, R"--({"cases":[
{"name":"renders_tables","file":"tests/blackbox/suites_fixture.cpp","line":L,"column":C,"suite":"rendering","tags":["slow"],"kind":"test","ignored":false}
]}
)--"},
      {"--list HARNESS_LIST_FORMAT=xml", {"--list"}, {{"HARNESS_LIST_FORMAT", "xml"}}, 101, "",
       "error: HARNESS_LIST_FORMAT is `xml`, should be json or text.\n"},
  });
  // A JSON parser reads the document, and each case's line is the one its
  // declaration stands on.
  const nlohmann::json listing = nlohmann::json::parse(outputs.at(2));
  // Has to stop the case when it fails, since the index below would be out of range in a shorter
  // list.
  HARNESS_REQUIRE(listing.at("cases").size() == 9u);
  // Third by name, after fails_on_third_run and parses_numbers.
  const nlohmann::json& words = listing.at("cases").at(2);
  HARNESS_CHECK(words.at("name") == "parses_words");
  // Arrays compare in order, so the tags must come as declared: `fast,text` gives `fast` first.
  HARNESS_CHECK(words.at("tags") == nlohmann::json::array({"fast", "text"}));
  // The rows above mask the line number, so only this check ties it to the source. The comma in
  // the searched text keeps a case with a longer name from matching.
  HARNESS_CHECK(words.at("line") == line_in_fixture("HARNESS_CASE(parses_words,"));
}

// HARNESS_REPEAT runs the selection again, each round reported whole, and
// sums up which cases failed in which round.
HARNESS_CASE(repeated_runs) {
  // Only the rows that run fails_on_third_run for several rounds need the counter.
  const std::map<std::string, std::string> counted = {{"SUITES_FIXTURE_COUNTER", counter_file()}};
  std::map<std::string, std::string> until_fail = counted;
  until_fail.emplace("HARNESS_REPEAT", "until-fail");
  std::map<std::string, std::string> four_rounds = counted;
  four_rounds.emplace("HARNESS_REPEAT", "4");
  // The text of one whole round, with its leading and trailing blank lines, so that rounds can
  // simply be joined. The failure shows `2 < 2` because two earlier runs were counted.
  const std::string third_run_fails = R"--(
running 2 tests
test fails_on_third_run ... FAILED
test stands_alone ... ok

failures:

---- fails_on_third_run stdout ----

thread 'fails_on_third_run' (N) failed at suites_fixture.cpp:L:C:
HARNESS_CHECK(runs < 2) failed: 2 < 2
note: set HARNESS_BACKTRACE=1 to print the stack of each failure


failures:
    fails_on_third_run

test result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 7 filtered out; finished in <T>s

)--";
  const std::string round_passes = R"--(
running 2 tests
test fails_on_third_run ... ok
test stands_alone ... ok

test result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 7 filtered out; finished in <T>s

)--";
  // The fourth round differs from the third only in the value shown, now 3. The search finds the
  // values and not the expression before them, which reads `runs < 2`.
  const std::string fourth_run_fails = [&] {
    std::string text = third_run_fails;
    text.replace(text.find("2 < 2"), 5, "3 < 2");
    return text;
  }();
  // The counter reads 0, 1, 2, 3 over the rounds and the check wants less than 2. So until-fail
  // ends after round 3 with one failed round, while four rounds go on past it and end with two.
  // One failed round is enough for status 101, even if others passed.
  expect_reports({
      {"HARNESS_REPEAT=2", {"--exact", "stands_alone"}, {{"HARNESS_REPEAT", "2"}}, 0, R"--(
running 1 test
test stands_alone ... ok

test result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 8 filtered out; finished in <T>s


running 1 test
test stands_alone ... ok

test result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 8 filtered out; finished in <T>s

rounds: 2 ran, 0 with failures
)--"},
      {"HARNESS_REPEAT=until-fail", {"--exact", "fails_on_third_run", "stands_alone"}, until_fail, 101,
       round_passes + round_passes + third_run_fails + "rounds: 3 ran, 1 with failures\nround 3 failed: fails_on_third_run\n"},
      {"HARNESS_REPEAT=4", {"--exact", "fails_on_third_run", "stands_alone"}, four_rounds, 101,
       round_passes + round_passes + third_run_fails + fourth_run_fails +
           "rounds: 4 ran, 2 with failures\nround 3 failed: fails_on_third_run\n"
           "round 4 failed: fails_on_third_run\n"},
      {"HARNESS_REPEAT=0", {}, {{"HARNESS_REPEAT", "0"}}, 101, "",
       "error: HARNESS_REPEAT is `0`, should be a number of rounds, at least 1, or until-fail.\n"},
  });
}

// A listener hears of the run, each case's start and end with its outcome,
// and the run's end, in the coordinating process; the TAP example writes its
// report from that alone.
HARNESS_CASE(listeners_hear_the_run) {
  // Three rounds, so the counter reads 0, 1 and 2: two rounds pass and the last one fails.
  std::map<std::string, std::string> two_rounds = {
      {"SUITES_FIXTURE_COUNTER", counter_file()}, {"HARNESS_REPEAT", "3"}};
  // The fixture's listener opens its file anew at each run_started and appends, so the three
  // rounds follow one another in one file. Each round is a run of its own with its own totals. The
  // TAP row runs another program with four cases, so nothing is filtered out there, and its
  // ignored cases come out as `ok` with a SKIP reason.
  expect_reports({
      {"a listener, HARNESS_TAGS=text", {}, {{"HARNESS_TAGS", "text"}}, 0, R"--(
running 1 test
test parses_words ... ok

test result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 8 filtered out; finished in <T>s

)--",
       "", R"--(run started: 1 cases
started parses_words
finished parses_words: passed
run finished: 1 passed, 0 failed, 0 ignored, 8 filtered out
)--"},
      {"a listener, each round", {"--exact", "fails_on_third_run", "-q"}, two_rounds, 101, R"--(
running 1 test
.
test result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 8 filtered out; finished in <T>s


running 1 test
.
test result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 8 filtered out; finished in <T>s


running 1 test
fails_on_third_run --- FAILED

failures:

---- fails_on_third_run stdout ----

thread 'fails_on_third_run' (N) failed at suites_fixture.cpp:L:C:
HARNESS_CHECK(runs < 2) failed: 2 < 2
note: set HARNESS_BACKTRACE=1 to print the stack of each failure


failures:
    fails_on_third_run

test result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 8 filtered out; finished in <T>s

rounds: 3 ran, 1 with failures
round 3 failed: fails_on_third_run
)--",
       "", R"--(run started: 1 cases
started fails_on_third_run
finished fails_on_third_run: passed
run finished: 1 passed, 0 failed, 0 ignored, 8 filtered out
run started: 1 cases
started fails_on_third_run
finished fails_on_third_run: passed
run finished: 1 passed, 0 failed, 0 ignored, 8 filtered out
run started: 1 cases
started fails_on_third_run
finished fails_on_third_run: failed (HARNESS_CHECK(runs < 2) failed: 2 < 2)
run finished: 0 passed, 1 failed, 0 ignored, 8 filtered out
)--"},
      {"the TAP example", {}, kNoSettings, 101, R"--(
running 4 tests
test adds ... ok
test counts_wrongly ... FAILED
test downloads ... ignored, no network here
test formats_slowly ... ignored, takes a minute

failures:

---- counts_wrongly stdout ----

thread 'counts_wrongly' (N) failed at tap_report.cpp:L:C:
HARNESS_CHECK(words.size() == 3) failed: 2 == 3
note: set HARNESS_BACKTRACE=1 to print the stack of each failure


failures:
    counts_wrongly

test result: FAILED. 1 passed; 1 failed; 2 ignored; 0 measured; 0 filtered out; finished in <T>s

)--",
       "", R"--(TAP version 13
1..4
ok 1 - adds
not ok 2 - counts_wrongly
# HARNESS_CHECK(words.size() == 3) failed: 2 == 3
ok 3 - downloads # SKIP no network here
ok 4 - formats_slowly # SKIP takes a minute
)--",
       "", TAP_EXAMPLE_EXE},
  });
}

// Set-ups run once in each process that runs cases, before the first case
// that needs them, and tear-downs when it is done; a failing set-up fails the
// cases that need it, with a notice, and the others run.
HARNESS_CASE(set_ups_and_tear_downs) {
  // In the first row, reads_rows shows two failures, the set-up's own and the notice, while
  // writes_rows shows the notice alone, as the failed set-up is not tried again. The parsing
  // tear-down is noted after the database set-up, so tear-downs wait for the end of the process,
  // not for their suite's last case. A single `set up the run` also means that one worker ran
  // every case; a second would have noted its own.
  expect_reports({
      {"every case", {}, kNoSettings, 101, R"--(
running 9 tests
test fails_on_third_run ... ok
test parses_numbers ... ok
test parses_words ... ok
test reads_rows ... FAILED
test renders_tables ... ok
test stands_alone ... ok
test wraps_at/1 ... ok
test wraps_at/80 ... ok
test writes_rows ... FAILED

failures:

---- reads_rows stdout ----

thread 'reads_rows' (N) failed at suites_fixture.cpp:L:C:
no database on this machine
note: set HARNESS_BACKTRACE=1 to print the stack of each failure

thread 'reads_rows' (N) failed at suites_fixture.cpp:L:C:
the set-up of suite 'database' failed: no database on this machine

---- writes_rows stdout ----

thread 'writes_rows' (N) failed at suites_fixture.cpp:L:C:
the set-up of suite 'database' failed: no database on this machine
note: set HARNESS_BACKTRACE=1 to print the stack of each failure


failures:
    reads_rows
    writes_rows

test result: FAILED. 7 passed; 2 failed; 0 ignored; 0 measured; 0 filtered out; finished in <T>s

)--",
       "", "",
       "set up the run\nset up parsing\nset up database, and fail\ntear down parsing\ntear down the run\n"},
      {"a suite's set-up only where its cases run", {"--exact", "stands_alone", "parses_words"}, kNoSettings, 0,
       R"--(
running 2 tests
test parses_words ... ok
test stands_alone ... ok

test result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 7 filtered out; finished in <T>s

)--",
       "", "", "set up the run\nset up parsing\ntear down parsing\ntear down the run\n"},
  });
}
