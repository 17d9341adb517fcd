// Cases that misbehave as a hostile or careless case can (probe_fixture.cpp),
// each beside the cases it could harm: two crashing at once, forking, ending
// their own thread, hanging, overflowing their stack, leaving std::cout
// pointing at a buffer of their own; and a run whose standard output is
// closed, that is interrupted, or that writes a log file beside a
// machine-readable report. One table: each row holds the fault it guards
// against, the command line, and the whole report the run must write.
//
// Every row runs twice: with the cases in the harness's own process
// (--force-run-in-process), and in the default mode, in worker processes. A row that concerns only
// the first says so, and why; a row whose report differs in worker processes
// (a crash ends a worker, not the run) says what they write instead.
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/failure.hpp"
#include "tests/blackbox/blackbox.hpp"

namespace {

using blackbox::Program;
using test_support::StdoutMode;

// How a case that writes through null ends the process.
const int kCrashStatus = blackbox::status_of_fatal_signal(SIGSEGV);

// One way of running the whole table. run_probe puts `args` ahead of the row's own arguments and
// adds `env` to the row's environment. The program never sees `name`, which goes into the failure
// text so that the two runs of a row can be told apart.
struct Mode {
  const char* name;
  std::vector<std::string> args;
  // Read by the test alone. It decides which rows are skipped in this mode and whether a row's
  // `in_workers` expectation takes the place of its own.
  bool in_process;
  // Empty in both modes. A mode that set a variable here would still yield to a row that sets the
  // same one, because run_probe inserts these entries without overwriting.
  std::map<std::string, std::string> env{};
};

// The flag at the end of an entry has to agree with the options before it. The program obeys
// `--force-run-in-process`, while the loop and run_probe look only at the flag, so a mismatch
// would compare a run with the other mode's report.
const Mode kModes[] = {
    {"in-process", {"-Zunstable-options", "--force-run-in-process"}, true},
    {"default", {"-Zunstable-options"}, false},
};

// Everything in the reports that changes from run to run, and the fixture's
// source lines, which change with every edit of it.
std::string mask(std::string text) {
  // Matches from the file name to the colon after the column and leaves the folder in front alone,
  // so rows still spell out `tests/blackbox/probe_fixture.cpp:L:C:`. The patterns are static
  // because mask runs at least once for each probe run and building a std::regex is slow.
  static const std::regex source_place("probe_fixture\\.cpp:[0-9]+:[0-9]+:");
  // The closing quote before the number and the words after it tie the pattern to a failure's
  // heading: `thread 'hangs' (4711) failed at` becomes `thread 'hangs' (N) failed at`. Other
  // numbers in parentheses stay as they are and are compared.
  static const std::regex thread_number("' \\([0-9]+\\) failed at");
  // Takes a whole run of numbered lines at once, so a trace of 5 frames and one of 50 both become
  // a single `<frames>` line. A match begins with the newline before the first frame, which is why
  // the replacement begins with one too. A line without a frame number ends the run and stays in
  // the text.
  static const std::regex backtrace_frames("(\n  [0-9]+: [^\n]*)+");
  // The character set includes signs and an exponent, so a very short time such as 1.2e-05 is
  // replaced whole and leaves no `e-05` behind.
  static const std::regex json_time("\"exec_time\":[-+.e0-9]+");
  // Only digits and a dot between the quotes count as a time. An attribute holding something else
  // stays visible and makes the comparison fail.
  static const std::regex xml_time("time=\"[0-9.]+\"");
  // The `<T>` in a row's `finished in <T>s` has to come from this call, as none of the patterns
  // above touches the summary line.
  text = blackbox::mask_times(std::move(text));
  text = std::regex_replace(text, source_place, "probe_fixture.cpp:L:C:");
  text = std::regex_replace(text, thread_number, "' (N) failed at");
  text = std::regex_replace(text, backtrace_frames, "\n  <frames>");
  text = std::regex_replace(text, json_time, "\"exec_time\":T");
  return std::regex_replace(text, xml_time, "time=\"T\"");
}

// The 20 MiB case's output as one line saying whether all of it came out.
std::string collapse_big_output(std::string text) {
  // 1023 letters and a newline make 1024 bytes, so 20 MiB (20971520 bytes) is 20480 of these
  // lines, the number the rows expect.
  const std::string line = std::string(1023, 'x') + '\n';
  const std::size_t first = text.find(line);
  // Text without a full line of the big output comes back unchanged, so the function can be
  // applied to a report that may lack it, and the comparison then shows what came out instead.
  if (first == std::string::npos) return text;
  std::size_t end = first;
  std::size_t count = 0;
  // `end` moves only past a line that matched in full, so it never exceeds the text's size, and
  // compare accepts a position equal to the size. A torn or missing line stops the count there:
  // what follows stays in the text, and the number comes out below 20480.
  while (text.compare(end, line.size(), line) == 0) {
    end += line.size();
    ++count;
  }
  // The count stands in place of the lines, which keeps a failure message readable when some of
  // them are lost, instead of printing up to 20 MiB.
  return text.replace(first, end - first, "<" + std::to_string(count) + " lines of x>\n");
}

// Two cases crash together; either may be the one named.
std::string either_crashing_case(std::string text) {
  // Done first so that the regular expression searches a short text rather than 20 MiB. Both jobs
  // are in one function because a row has room for a single `also_mask`.
  text = collapse_big_output(std::move(text));
  // The word `ended` limits this to the closing error line. The section headings keep their real
  // names, so the row still requires one section for `crashes_together_a` and one for
  // `crashes_together_b`, in that order.
  static const std::regex named("test 'crashes_together_[ab]' ended");
  return std::regex_replace(text, named, "test 'crashes_together_?' ended");
}

// Two cases crash together in two workers and a third sleeps: they finish
// in any order (a sanitizer's report of a crash takes a while), and their
// lines and sections come in that order (the list of failures is in name
// order). The lines are put in name order, and the crashing cases named
// alike.
std::string crashing_cases_in_either_order(std::string text) {
  // The expected text holds nothing of a sanitizer, and its lines could stand between the lines
  // sorted below, where they would end the loop early.
  text = blackbox::without_sanitizer_reports(std::move(text));
  const std::string first = "\nrunning 3 tests\n";
  // Tests for a prefix; compare copes with a text shorter than `first`. When the report starts in
  // another way, nothing is sorted and the comparison shows the report in the order it was
  // written.
  if (text.compare(0, first.size(), first) == 0) {
    std::size_t end = first.size();
    std::vector<std::string> lines;
    // Collects the block of result lines right after the heading. The blank line before
    // `failures:` ends it, so the later `test result:` line, which also starts with `test `, is
    // not taken for a case.
    while (text.compare(end, 5, "test ") == 0) {
      // Just past the newline. If the text ends inside a line, find gives npos and the sum wraps
      // to 0: substr then takes the rest of the text, the loop stops because the text begins with
      // a newline, and the count given to replace below wraps to a large number that replace cuts
      // to what is left.
      const std::size_t line_end = text.find('\n', end) + 1;
      lines.push_back(text.substr(end, line_end - end));
      end = line_end;
    }
    // Sorted while the lines still carry the real names; which of the two crashing cases finished
    // first no longer matters after this.
    std::sort(lines.begin(), lines.end());
    std::string sorted;
    for (const std::string& line : lines) sorted += line;
    // Puts the sorted lines exactly where the unsorted ones stood. The text after them is not
    // moved, so a line missing from the block or standing elsewhere in the report still shows.
    text.replace(first.size(), end - first.size(), sorted);
  }
  // The three prefixes are those of a result line, a section heading and the error line that ends
  // a section; `$1` puts back the one that matched. The names in the closing list are indented by
  // spaces and match none of them, so that list still proves that both `crashes_together_a` and
  // `crashes_together_b` were reported. The two sections read the same once renamed, so their
  // order needs no sorting.
  static const std::regex named("(test |---- |test ')crashes_together_[ab]");
  return std::regex_replace(text, named, "$1crashes_together_?");
}

// The words that follow `ended its process with` in the coordinator's error line. Row 8, where the
// fixture installs a handler of its own, spells out `signal SIGSEGV` instead.
const std::string kSegvEndsWorker = blackbox::worker_end_by_fatal_signal(SIGSEGV, "SIGSEGV");

// A forked child prints on the standard output it shares with the harness,
// at a moment the report does not fix.
std::string without_child_line(std::string text) {
  // The newline is part of what is removed, so taking the line out leaves no blank line in the
  // report around it.
  const std::string line = "from the forked child\n";
  std::size_t count = 0;
  // Removes the line wherever it stands and counts it. The count matters as much as the removal: a
  // child that also wrote out a copy of the parent's buffered output could bring the line out
  // twice.
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line)) {
    text.erase(at, line.size());
    ++count;
  }
  // The count goes in front, at a fixed place, so the row can demand exactly one appearance
  // without saying where. A line that is lost gives `0 time(s)` and fails the comparison. Only the
  // in-process run is masked this way; in worker processes the line has a fixed place in its
  // case's section.
  return "<the child's line came out " + std::to_string(count) + " time(s)>\n" + text;
}

// What read_file gives for a file that is not there.
const std::string kNoFile = "<no file>";

// A missing file and an empty one give different results, `<no file>` and an empty string, so a
// row can tell a report that was never written from one that was created and left empty.
std::string read_file(const std::filesystem::path& path) {
  if (!std::filesystem::exists(path)) return kNoFile;
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  // Inserting the buffer of an empty file sets failbit on `content`. That does no harm here, since
  // str() still returns the empty string.
  content << file.rdbuf();
  return content.str();
}

// What a run writes instead when its cases run in worker processes, where
// it legitimately differs: a case that ends its process ends only its worker,
// and the coordinator reports it as failed, with its output so far and a
// line saying how its process ended.
struct InWorkers {
  // An InWorkers replaces the row's expectation as a whole and is not merged with it. A field left
  // out means the default here, not the row's value: status 0, empty output, no lines required on
  // the error stream, no extra mask.
  int status = 0;
  std::string out{};
  std::vector<std::string> err_lines{};
  // Has to be set again in an InWorkers even when the row has it. Left false, the error stream may
  // hold anything beside `err_lines`.
  bool err_exact = false;
  // Null means that only mask is applied, even if the row names a function of its own for the
  // in-process run.
  std::string (*also_mask)(std::string) = nullptr;
  // When given, instead of the row's own.
  std::optional<std::string> junit{};
  // This and `junit` change what is expected, not what is asked for. The environment variables for
  // both files are set from the row's own fields, so a row must give its own value too; otherwise
  // `junit` here would go unchecked and this one would be compared with a file the run was never
  // told about.
  std::optional<bool> premature_exit_file_left{};
};

// Fields left out of a row keep these defaults.
struct Probe {
  // Heads the failure text of both runs of the row, followed by the mode in brackets. The number
  // in front groups the rows that guard against the same fault.
  const char* fault = "";
  // An argument that is exactly `probe.log` is replaced by the path of that file in the scratch
  // folder, so a row can name a log file without knowing the folder.
  std::vector<std::string> args{};  // after the mode's options
  // These win over the mode's variables and over blackbox::kUnstable, both of which are added
  // without overwriting a key that is already there.
  std::map<std::string, std::string> env{};
  // An end by a signal is written as 128 plus its number, as a shell reports it: SIGINT, number 2,
  // is 130.
  int status = 0;
  std::string out{};                     // the whole standard output, masked
  // Each entry is looked for with a newline behind it but nothing demanded in front, so the tail
  // of a line is enough: `Too many open files (os error 24)` matches whatever the harness writes
  // before it. Their order counts only together with `err_exact`.
  std::vector<std::string> err_lines{};  // lines the error stream must hold
  // The stream must then equal the lines above joined in their order. With no lines given, it must
  // be empty.
  bool err_exact = false;                // and nothing else
  // The JUnit file (XML_OUTPUT_FILE) and its whole masked content, or
  // kNoFile, when given.
  std::string junit{};
  // Sees the output as the program wrote it, before mask has replaced times, thread numbers and
  // source places, so its patterns must be written for the raw text.
  std::string (*also_mask)(std::string) = nullptr;
  // Serves both modes, since InWorkers has no field for it. It is skipped when no file was
  // written, so that `<no file>` reaches the comparison intact.
  std::string (*junit_mask)(std::string) = nullptr;  // applied to the JUnit file first
  // When given, TEST_PREMATURE_EXIT_FILE is set, and the file must be left
  // behind (a run cut short) or removed (a run that ended as the harness chose).
  std::optional<bool> premature_exit_file_left{};
  // The content the file of `closes_descriptors_and_opens_a_file` must end
  // with, when given.
  std::optional<std::string> opened_file{};
  // Compared as it stands, without any mask, so it suits a log whose lines hold no times.
  std::optional<std::string> log{};  // the content of the log file probe.log, when given
  Program program = Program::ProbeFixture;
  unsigned open_files_limit = 0;  // see blackbox::Invocation
  StdoutMode stdout_mode = StdoutMode::Capture;
  std::string signal_when_out_has{};  // the run is sent `signal` once this is out
  // and, when set, once the case `hangs` has printed its line (it then marks
  // a file), which the report cannot show while the case runs
  bool signal_once_hanging = false;
  // Left at 0 by rows that send no signal. The rows that do send one expect 128 plus this number
  // as their status.
  int signal = 0;
  // Skips the default mode. A row that set this and `workers_only` together would be skipped in
  // both modes and test nothing.
  bool in_process_only = false;
  // For what only worker processes can promise: a case's own process to
  // change, a coordinator apart from the case.
  bool workers_only = false;
  // Left empty, the row's own expectation has to hold in both modes, which is how a row states
  // that worker processes make no difference to the report.
  std::optional<InWorkers> in_workers{};
};

// A bare file name, joined to the scratch folder in run_probe. The rows share it, so the file is
// removed before each run.
const std::string kJunitPath = "probe.xml";

// The fixture's second registry: cases that change the process they run in
// or attack the coordinator (16 cases).
const std::map<std::string, std::string> kProcessSet = {{"PROBE_PROCESS", "1"}};

// A thread a case left running prints at a moment the report does not fix;
// in the harness's own process its line reaches the standard output.
std::string without_late_line(std::string text) {
  const std::string line = "late line from a thread\n";
  // Removes the line without counting it. In the harness's own process the thread may or may not
  // get to print before the run ends, so neither outcome is demanded; the worker expectation has
  // no mask and does not tolerate the line.
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line)) text.erase(at, line.size());
  return text;
}

// Cases in several workers finish in any order: their lines in name order.
std::string test_lines_in_name_order(std::string text) {
  text = blackbox::without_sanitizer_reports(std::move(text));
  // Finds the end of the `running 4 tests` heading wherever it stands. A run of one case says `1
  // test`, which does not match, and its text is returned unsorted; a single line needs no
  // sorting.
  const std::size_t first = text.find(" tests\n");
  if (first == std::string::npos) return text;
  // The seven characters of ` tests` and its newline, so `begin` is the start of the first result
  // line. Changing the searched text means changing this number.
  const std::size_t begin = first + 7;
  std::size_t end = begin;
  std::vector<std::string> lines;
  // Stops at the blank line after the results, so neither the sections nor the summary is
  // reordered.
  while (text.compare(end, 5, "test ") == 0) {
    // As in crashing_cases_in_either_order, a last line without a newline makes this 0, and the
    // wrapped lengths below then stand for the rest of the text.
    const std::size_t line_end = text.find('\n', end) + 1;
    lines.push_back(text.substr(end, line_end - end));
    end = line_end;
  }
  // A line starts with `test ` and the case's name, so sorting whole lines gives name order, the
  // order in which the rows list them.
  std::sort(lines.begin(), lines.end());
  std::string sorted;
  for (const std::string& line : lines) sorted += line;
  // Replaces the block in place. A case that ran twice still shows as two lines and one that was
  // lost as none, which is what the rows about the board check.
  return text.replace(begin, end - begin, sorted);
}

// A run whose coordinator is killed writes what it wrote; what matters is
// that it ends then.
std::string up_to_running_line(std::string text) {
  const std::string first = "\nrunning 1 test\n";
  // Drops whatever follows a correct heading, since the moment of the kill decides how much there
  // is. With a wrong heading the whole text is kept, so that the failure shows it.
  return text.compare(0, first.size(), first) == 0 ? first : text;
}

// Carries its own newline at the end, and the next section's heading follows directly: after a
// note the report has no blank line such as the one that closes a section of plain output.
const std::string kLeftOneThread =
    "note: the case left 1 thread running when it ended; what they print from then on is not part of its output\n";
// The plural form, for the two threads of the pool. In the harness's own process it appears under
// the first case alone, because the second finds the pool already running.
const std::string kLeftPool =
    "note: the case left 2 threads running when it ended; what they print from then on is not part of its output\n";

// The `filtered out` numbers depend on the size of the fixture's registry. The default one has 15
// cases, so a row that runs 2 expects 13 filtered out; with PROBE_PROCESS there are 20, so running
// 2 leaves 18 and running 4 leaves 16. Adding a case to a registry changes the number in the rows
// that use it.
const std::vector<Probe>& probes() {
  // With one worker, cases run in name order, not in the order of the arguments. That decides
  // which case is the victim: `cout_redirected_and_failing` comes before
  // `cout_used_after_redirect` and `changes_its_process` before `finds_a_fresh_process`, whereas
  // `bystander_prints` runs ahead of most troublemakers and shows that finished results survive.
  // Renaming a case in the fixture can turn a row into one that tests nothing.
  static const std::vector<Probe> rows = {
      {
       .fault = "1: two cases crash at the same moment; the second crash must not end the process "
          "while the first writes the rescued output",
       .args = {"--test-threads", "3", "--exact", "crashes_together_a", "crashes_together_b", "prints_much_then_sleeps"},
       .status = kCrashStatus,
       .out = "\nrunning 3 tests\n"
          "---- crashes_together_a stdout ----\ncrashing together\n\n"
          "---- crashes_together_b stdout ----\ncrashing together\n\n"
          "---- prints_much_then_sleeps stdout ----\n<20480 lines of x>\nend of the big output\n\n"
          "\nerror: test 'crashes_together_?' ended the process with signal SIGSEGV\n",
       .also_mask = &either_crashing_case,
       .in_workers = InWorkers{
          .status = 101,
          .out = "\nrunning 3 tests\ntest crashes_together_? ... FAILED\ntest crashes_together_? ... FAILED\n"
             "test prints_much_then_sleeps ... ok\n"
             "\nfailures:\n"
             "\n---- crashes_together_? stdout ----\ncrashing together\n"
             "\nerror: test 'crashes_together_?' ended its process with " + kSegvEndsWorker + "\n"
             "\n---- crashes_together_? stdout ----\ncrashing together\n"
             "\nerror: test 'crashes_together_?' ended its process with " + kSegvEndsWorker + "\n"
             "\n\nfailures:\n    crashes_together_a\n    crashes_together_b\n"
             "\ntest result: FAILED. 1 passed; 2 failed; 0 ignored; 0 measured; 12 filtered out; finished in <T>s\n\n",
          .err_exact = true,
          .also_mask = &crashing_cases_in_either_order,
       },
      },
      {
       .fault = "2: standard output closed: the report must not go into the next file opened",
       .args = {"--exact", "bystander_prints"},
       .status = 101,
       .out = "",
       .err_lines = {"error: io error when writing the test report: Bad file descriptor (os error 9)"},
       .err_exact = true,
       .junit = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"0\" "
          "tests=\"1\" skipped=\"0\"><testcase classname=\"test\" name=\"bystander_prints\" time=\"T\">"
          "<system-out>bystander output\n</system-out></testcase><system-out/><system-err/></testsuite>"
          "</testsuites>\n",
       .stdout_mode = StdoutMode::Closed,
      },
      {
       .fault = "3: a forked child that exits writes none of the parent's report; what it prints "
          "reaches the standard output",
       .args = {"--test-threads", "1", "--show-output", "--exact", "forks_child_that_exits", "bystander_prints"},
       // The child exits with the harness's threads and objects still held by
       // the parent's copy of the run; a leak checker would count them.
       .env = {{"ASAN_OPTIONS", "detect_leaks=0"}},
       .status = 0,
       .out = "<the child's line came out 1 time(s)>\n"
          "\nrunning 2 tests\ntest bystander_prints ... ok\ntest forks_child_that_exits ... ok\n"
          "\nsuccesses:\n\n---- bystander_prints stdout ----\nbystander output\n\n"
          "\nsuccesses:\n    bystander_prints\n    forks_child_that_exits\n"
          "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 13 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .also_mask = &without_child_line,
       // A worker's standard output is its case's: what a child it forks
       // prints is part of that case's output.
       .in_workers = InWorkers{
          .status = 0,
          .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest forks_child_that_exits ... ok\n"
             "\nsuccesses:\n\n---- bystander_prints stdout ----\nbystander output\n"
             "\n---- forks_child_that_exits stdout ----\nfrom the forked child\n\n"
             "\nsuccesses:\n    bystander_prints\n    forks_child_that_exits\n"
             "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 13 filtered out; finished in <T>s\n\n",
          .err_exact = true,
       },
      },
      {
       .fault = "3: a forked child that crashes (a death test) rescues nothing of the parent's",
       .args = {"--test-threads", "1", "--exact", "forks_child_that_crashes", "bystander_prints"},
       .status = 0,
       .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest forks_child_that_crashes ... ok\n"
          "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 13 filtered out; finished in <T>s\n\n",
      },
      {
       .fault = "4: a case leaves std::cout pointing at its own buffer; the next case prints safely",
       .args = {"--test-threads", "1", "--show-output", "--exact", "cout_redirected_and_failing", "cout_used_after_redirect"},
       .status = 101,
       .out = "\nrunning 2 tests\ntest cout_redirected_and_failing ... FAILED\ntest cout_used_after_redirect ... ok\n"
          "\nsuccesses:\n\n---- cout_used_after_redirect stdout ----\nprinted after the redirect\n\n"
          "\nsuccesses:\n    cout_used_after_redirect\n"
          "\nfailures:\n\n---- cout_redirected_and_failing stdout ----\n"
          "\nthread 'cout_redirected_and_failing' (N) failed at tests/blackbox/probe_fixture.cpp:L:C:\n"
          "failed with std::cout pointing at its own buffer\n"
          "note: set HARNESS_BACKTRACE=1 to print the stack of each failure\n\n"
          "\nfailures:\n    cout_redirected_and_failing\n"
          "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 13 filtered out; finished in <T>s\n\n",
      },
      {
       .fault = "4: a case drops std::cout's tie to the C streams; later cases are still captured",
       .args = {"--test-threads", "1", "--show-output", "--exact", "cout_unsynced_from_stdio", "cout_used_after_redirect"},
       .status = 0,
       .out = "\nrunning 2 tests\ntest cout_unsynced_from_stdio ... ok\ntest cout_used_after_redirect ... ok\n"
          "\nsuccesses:\n\n---- cout_used_after_redirect stdout ----\nprinted after the redirect\n\n"
          "\nsuccesses:\n    cout_unsynced_from_stdio\n    cout_used_after_redirect\n"
          "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 13 filtered out; finished in <T>s\n\n",
      },
      {
       .fault = "5: --fail-fast ends while another case hangs",
       .args = {"--fail-fast", "--test-threads", "2", "--exact", "hangs", "fails_plainly"},
       .status = 101,
       .out = "\nrunning 2 tests\ntest fails_plainly ... FAILED\n"
          "\nfailures:\n\n---- fails_plainly stdout ----\n"
          "\nthread 'fails_plainly' (N) failed at tests/blackbox/probe_fixture.cpp:L:C:\nthis case fails\n"
          "note: set HARNESS_BACKTRACE=1 to print the stack of each failure\n\n"
          "\nfailures:\n    fails_plainly\n"
          "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 13 filtered out; finished in <T>s\n\n",
      },
      {
       .fault = "6: --logfile with the JSON report: the warning goes to the error stream",
       .args = {"--format", "json", "--logfile", "probe.log", "--exact", "bystander_prints"},
       .status = 0,
       .out = "{\"type\":\"suite\",\"event\":\"started\",\"test_count\":1}\n"
          "{\"type\":\"test\",\"event\":\"started\",\"name\":\"bystander_prints\"}\n"
          "{\"type\":\"test\",\"name\":\"bystander_prints\",\"event\":\"ok\",\"exec_time\":T,"
          "\"stdout\":\"bystander output\\n\"}\n"
          "{\"type\":\"suite\",\"event\":\"ok\",\"passed\":1,\"failed\":0,\"ignored\":0,\"measured\":0,"
          "\"filtered_out\":14,\"exec_time\":T}\n",
       .err_lines = {"warning: `--logfile` is deprecated"},
       .err_exact = true,
      },
      {
       .fault = "6: --logfile with the JUnit report: the warning goes to the error stream",
       .args = {"--format", "junit", "--logfile", "probe.log", "--exact", "bystander_prints"},
       .status = 0,
       .out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"0\" "
          "tests=\"1\" skipped=\"0\"><testcase classname=\"test\" name=\"bystander_prints\" time=\"T\">"
          "<system-out>bystander output\n</system-out></testcase><system-out/><system-err/></testsuite>"
          "</testsuites>\n",
       .err_lines = {"warning: `--logfile` is deprecated"},
       .err_exact = true,
      },
      {
       .fault = "7: a case that ends its own thread fails alone",
       .args = {"--test-threads", "1", "--exact", "ends_its_own_thread", "bystander_prints"},
       .status = 101,
       .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest ends_its_own_thread ... FAILED\n"
          "\nfailures:\n\n---- ends_its_own_thread stdout ----\nbefore ending its thread\n"
          "\nthread 'ends_its_own_thread' (N) failed at tests/blackbox/probe_fixture.cpp:L:C:\n"
          "the case ended its own thread\n"
          "note: set HARNESS_BACKTRACE=1 to print the stack of each failure\n\n"
          "\nfailures:\n    ends_its_own_thread\n"
          "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 13 filtered out; finished in <T>s\n\n",
       .err_exact = true,
      },
      {
       .fault = "8: the SIGSEGV handler in place before the harness's still runs",
       .args = {"--test-threads", "1", "--exact", "writes_through_null", "bystander_prints"},
       .env = {{"PROBE_EARLIER_HANDLER", "1"}},
       .status = 128 + SIGSEGV,
       .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest writes_through_null ... "
          "---- writes_through_null stdout ----\nabout to write through null\n\n"
          "\nerror: test 'writes_through_null' ended the process with signal SIGSEGV\n",
       .err_lines = {"the earlier SIGSEGV handler ran"},
       // No handler of the harness stands in its way in a worker, whose
       // standard error is the case's output.
       .in_workers = InWorkers{
          .status = 101,
          .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest writes_through_null ... FAILED\n"
             "\nfailures:\n\n---- writes_through_null stdout ----\nabout to write through null\n"
             "the earlier SIGSEGV handler ran\n"
             "\nerror: test 'writes_through_null' ended its process with signal SIGSEGV\n"
             "\n\nfailures:\n    writes_through_null\n"
             "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 13 filtered out; finished in <T>s\n\n",
          .err_exact = true,
       },
      },
      {
       // The alternate signal stack is what lets a crashing case's own process
       // report it; cases in worker processes are reported by the coordinator.
       .fault = "9: a stack overflow names the case and keeps the finished cases' lines",
       .args = {"--test-threads", "1", "--exact", "recurses_without_end", "bystander_prints"},
       .status = kCrashStatus,
       .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest recurses_without_end ... "
          "---- recurses_without_end stdout ----\nrecursing\n\n"
          "\nerror: test 'recurses_without_end' ended the process with signal SIGSEGV\n",
       .in_process_only = true,
      },
      {
       .fault = "9: a tiny HARNESS_MIN_STACK still leaves room for a case and its backtrace",
       .args = {"--exact", "fails_with_a_full_frame"},
       .env = {{"HARNESS_MIN_STACK", "1"}, {"HARNESS_BACKTRACE", "1"}},
       .status = 101,
       .out = "\nrunning 1 test\ntest fails_with_a_full_frame ... FAILED\n"
          "\nfailures:\n\n---- fails_with_a_full_frame stdout ----\n"
          "\nthread 'fails_with_a_full_frame' (N) failed at tests/blackbox/probe_fixture.cpp:L:C:\n"
          "this case fails with most of a small stack in use\n"
          "stack backtrace:\n  <frames>\n\n"
          "\nfailures:\n    fails_with_a_full_frame\n"
          "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 14 filtered out; finished in <T>s\n\n",
      },
      {
       .fault = "10: SIGINT while a case hangs: the report names it with its output so far, the JUnit "
          "file is written, and the process ends by SIGINT",
       .args = {"--test-threads", "2", "--exact", "hangs", "bystander_prints"},
       .status = 128 + SIGINT,
       .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest hangs ... FAILED\n"
          "\nfailures:\n\n---- hangs stdout ----\nhanging now\n"
          "note: the run was interrupted by SIGINT while the case ran\n"
          "\nfailures:\n    hangs\n"
          "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 13 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .junit = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"1\" "
          "tests=\"2\" skipped=\"0\"><testcase classname=\"test\" name=\"bystander_prints\" time=\"T\">"
          "<system-out>bystander output\n</system-out></testcase>"
          "<testcase classname=\"test\" name=\"hangs\" time=\"T\"><failure type=\"assert\" "
          "message=\"the run was interrupted by SIGINT while the case ran\">hanging now\n</failure>"
          "</testcase><system-out/><system-err/></testsuite></testsuites>\n",
       .signal_when_out_has = "test bystander_prints ... ok\n",
       .signal_once_hanging = true,
       .signal = SIGINT,
      },
      {
       .fault = "10: SIGTERM while the only running case hangs, one worker",
       .args = {"--test-threads", "1", "--exact", "hangs", "bystander_prints"},
       .status = 128 + SIGTERM,
       .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest hangs ... FAILED\n"
          "\nfailures:\n\n---- hangs stdout ----\nhanging now\n"
          "note: the run was interrupted by SIGTERM while the case ran\n"
          "\nfailures:\n    hangs\n"
          "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 13 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .signal_when_out_has = "test hangs ... ",
       .signal_once_hanging = true,
       .signal = SIGTERM,
      },

      {
       .fault = "11: a case changes its working directory, environment, file-mode mask and C locale; the "
          "next case in the same worker finds none of it",
       .args = {"--test-threads", "1", "--exact", "changes_its_process", "finds_a_fresh_process"},
       .env = kProcessSet,
       .status = 0,
       .out = "\nrunning 2 tests\ntest changes_its_process ... ok\ntest finds_a_fresh_process ... ok\n"
          "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 18 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .workers_only = true,
      },
      {
       .fault = "12: a thread left running prints after its case: the case is noted, and the line never "
          "lands in the next case's section",
       .args = {"--test-threads", "1", "--show-output", "--exact", "leaves_a_thread_printing", "prints_slowly"},
       .env = kProcessSet,
       .status = 0,
       .out = "\nrunning 2 tests\ntest leaves_a_thread_printing ... ok\ntest prints_slowly ... ok\n"
          "\nsuccesses:\n\n---- leaves_a_thread_printing stdout ----\n" + kLeftOneThread +
          "---- prints_slowly stdout ----\nslow bystander\nslow bystander done\n\n"
          "\nsuccesses:\n    leaves_a_thread_printing\n    prints_slowly\n"
          "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 18 filtered out; finished in <T>s\n\n",
       .also_mask = &without_late_line,
       // Nothing of the thread may come out: its worker ended after the case.
       .in_workers = InWorkers{
          .status = 0,
          .out = "\nrunning 2 tests\ntest leaves_a_thread_printing ... ok\ntest prints_slowly ... ok\n"
             "\nsuccesses:\n\n---- leaves_a_thread_printing stdout ----\n" + kLeftOneThread +
             "---- prints_slowly stdout ----\nslow bystander\nslow bystander done\n\n"
             "\nsuccesses:\n    leaves_a_thread_printing\n    prints_slowly\n"
             "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 18 filtered out; finished in <T>s\n\n",
          .err_exact = true,
       },
      },
      {
       .fault = "13: a thread that outlived its case fails a check: the case that started it is named, "
          "the case running then is not blamed, and the run fails",
       .args = {"--test-threads", "1", "--exact", "checks_late_from_a_thread", "prints_slowly"},
       .env = kProcessSet,
       .status = 101,
       .out = "\nrunning 2 tests\ntest checks_late_from_a_thread ... ok\ntest prints_slowly ... ok\n"
          "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 18 filtered out; finished in <T>s\n\n",
       .err_lines = {"error: a thread that test 'checks_late_from_a_thread' started failed after the case had ended:"},
       // Its worker ended with the case, and the thread with it.
       .in_workers = InWorkers{
          .status = 0,
          .out = "\nrunning 2 tests\ntest checks_late_from_a_thread ... ok\ntest prints_slowly ... ok\n"
             "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 18 filtered out; finished in <T>s\n\n",
          .err_exact = true,
       },
      },
      {
       .fault = "14: a pool of threads that the first case needing it starts fails no case",
       .args = {"--test-threads", "1", "--show-output", "--exact", "uses_the_shared_pool_a", "uses_the_shared_pool_b"},
       .env = kProcessSet,
       .status = 0,
       .out = "\nrunning 2 tests\ntest uses_the_shared_pool_a ... ok\ntest uses_the_shared_pool_b ... ok\n"
          "\nsuccesses:\n\n---- uses_the_shared_pool_a stdout ----\n" + kLeftPool +
          "\nsuccesses:\n    uses_the_shared_pool_a\n    uses_the_shared_pool_b\n"
          "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 18 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       // Each case starts the pool in a fresh worker.
       .in_workers = InWorkers{
          .status = 0,
          .out = "\nrunning 2 tests\ntest uses_the_shared_pool_a ... ok\ntest uses_the_shared_pool_b ... ok\n"
             "\nsuccesses:\n\n---- uses_the_shared_pool_a stdout ----\n" + kLeftPool +
             "---- uses_the_shared_pool_b stdout ----\n" + kLeftPool +
             "\nsuccesses:\n    uses_the_shared_pool_a\n    uses_the_shared_pool_b\n"
             "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 18 filtered out; finished in <T>s\n\n",
          .err_exact = true,
       },
      },
      {
       .fault = "15: a case closes every descriptor above 2 and opens files, as daemonising code does: it "
          "fails for that, and its neighbour and the status stand",
       .args = {"--test-threads", "1", "--exact", "closes_every_descriptor", "bystander_prints"},
       .env = kProcessSet,
       .status = 101,
       .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest closes_every_descriptor ... FAILED\n"
          "\nfailures:\n\n---- closes_every_descriptor stdout ----\nclosing every descriptor above 2\n"
          "\nerror: test 'closes_every_descriptor' closed or replaced the descriptors its worker answers on\n"
          "\n\nfailures:\n    closes_every_descriptor\n"
          "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 18 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .workers_only = true,
      },
      {
       .fault = "15: the same at 8 workers",
       .args = {"--test-threads", "8", "--exact", "closes_every_descriptor", "bystander_prints"},
       .env = kProcessSet,
       .status = 101,
       .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest closes_every_descriptor ... FAILED\n"
          "\nfailures:\n\n---- closes_every_descriptor stdout ----\nclosing every descriptor above 2\n"
          "\nerror: test 'closes_every_descriptor' closed or replaced the descriptors its worker answers on\n"
          "\n\nfailures:\n    closes_every_descriptor\n"
          "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 18 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .also_mask = &test_lines_in_name_order,
       .workers_only = true,
      },
      {
       .fault = "15: a case opens files over the low descriptors: its worker's pipes are out of reach",
       .args = {"--test-threads", "1", "--exact", "opens_files_over_low_descriptors", "bystander_prints"},
       .env = kProcessSet,
       .status = 0,
       .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest opens_files_over_low_descriptors ... ok\n"
          "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 18 filtered out; finished in <T>s\n\n",
       .err_exact = true,
      },
      {
       .fault = "16: a case writes text on every pipe it can: its worker's answers are not believed, and the "
          "case fails for it",
       .args = {"--test-threads", "1", "--exact", "writes_text_on_every_pipe", "bystander_prints"},
       .env = kProcessSet,
       .status = 101,
       .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest writes_text_on_every_pipe ... FAILED\n"
          "\nfailures:\n\n---- writes_text_on_every_pipe stdout ----\nwriting on every pipe\n"
          "\nerror: test 'writes_text_on_every_pipe' wrote on the pipe its worker answers on\n"
          "\n\nfailures:\n    writes_text_on_every_pipe\n"
          "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 18 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .also_mask = &test_lines_in_name_order,
       .workers_only = true,
      },
      {
       .fault = "16: a case writes a well-formed answer, without its worker's mark, for another case",
       .args = {"--test-threads", "1", "--exact", "answers_for_another_case", "bystander_prints"},
       .env = kProcessSet,
       .status = 101,
       .out = "\nrunning 2 tests\ntest answers_for_another_case ... FAILED\ntest bystander_prints ... ok\n"
          "\nfailures:\n\n---- answers_for_another_case stdout ----\n"
          "\nerror: test 'answers_for_another_case' wrote on the pipe its worker answers on\n"
          "\n\nfailures:\n    answers_for_another_case\n"
          "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 18 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .workers_only = true,
      },
      {
       .fault = "17: a case forks a helper that holds its worker's pipes, then crashes: the crash is seen "
          "at once, not as a time-out, and the helper ends with its worker",
       .args = {"--test-threads", "1", "--exact", "forks_a_helper_then_crashes", "bystander_prints"},
       .env = {{"PROBE_PROCESS", "1"}, {"HARNESS_TIMEOUT", "20"}},
       .status = 101,
       .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest forks_a_helper_then_crashes ... FAILED\n"
          "\nfailures:\n\n---- forks_a_helper_then_crashes stdout ----\nforked a helper\n"
          "\nerror: test 'forks_a_helper_then_crashes' ended its process with " + kSegvEndsWorker + "\n"
          "\n\nfailures:\n    forks_a_helper_then_crashes\n"
          "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 18 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .also_mask = &test_lines_in_name_order,
       .workers_only = true,
      },
      {
       .fault = "18: a case kills the coordinator: its worker ends with it, and the run is over",
       .args = {"--nocapture", "--exact", "kills_the_coordinator"},
       .env = kProcessSet,
       .status = 128 + SIGKILL,
       .out = "\nrunning 1 test\n",
       .also_mask = &up_to_running_line,
      },
      {
       .fault = "20: a case zeroes the board workers take cases from: no case runs again or is lost",
       .args = {"--test-threads", "8", "--exact", "zeroes_the_board", "bystander_prints", "prints_slowly", "uses_the_shared_pool_a"},
       .env = kProcessSet,
       .status = 0,
       .out = "\nrunning 4 tests\ntest bystander_prints ... ok\ntest prints_slowly ... ok\ntest uses_the_shared_pool_a ... ok\ntest zeroes_the_board ... ok\n"
          "\ntest result: ok. 4 passed; 0 failed; 0 ignored; 0 measured; 16 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .also_mask = &test_lines_in_name_order,
      },
      {
       .fault = "20: a case fills the board with ones (every case claimed, the run stopped): the cases after it still run",
       .args = {"--test-threads", "8", "--exact", "fills_the_board_with_ones", "bystander_prints", "prints_slowly", "uses_the_shared_pool_a"},
       .env = kProcessSet,
       .status = 0,
       .out = "\nrunning 4 tests\ntest bystander_prints ... ok\ntest fills_the_board_with_ones ... ok\ntest prints_slowly ... ok\ntest uses_the_shared_pool_a ... ok\n"
          "\ntest result: ok. 4 passed; 0 failed; 0 ignored; 0 measured; 16 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .also_mask = &test_lines_in_name_order,
      },
      {
       .fault = "20: a case writes positions far beyond the plan on the board: the coordinator stands, the cases run",
       .args = {"--test-threads", "8", "--exact", "writes_huge_positions_on_the_board", "bystander_prints", "prints_slowly", "uses_the_shared_pool_a"},
       .env = kProcessSet,
       .status = 0,
       .out = "\nrunning 4 tests\ntest bystander_prints ... ok\ntest prints_slowly ... ok\ntest uses_the_shared_pool_a ... ok\ntest writes_huge_positions_on_the_board ... ok\n"
          "\ntest result: ok. 4 passed; 0 failed; 0 ignored; 0 measured; 16 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .also_mask = &test_lines_in_name_order,
      },
      {
       .fault = "21: a value whose operator<< throws: the check's own text and line are reported",
       .args = {"--exact", "prints_a_value_that_throws"},
       .env = kProcessSet,
       .status = 101,
       .out = "\nrunning 1 test\ntest prints_a_value_that_throws ... FAILED\n"
          "\nfailures:\n\n---- prints_a_value_that_throws stdout ----\n"
          "\nthread 'prints_a_value_that_throws' (N) failed at tests/blackbox/probe_fixture.cpp:L:C:\n"
          "HARNESS_CHECK(Unprintable{1} == Unprintable{2}) failed: (its operator<< threw: no way to print this) "
          "== (its operator<< threw: no way to print this)\n"
          "note: set HARNESS_BACKTRACE=1 to print the stack of each failure\n"
          "\n\nfailures:\n    prints_a_value_that_throws\n"
          "\ntest result: FAILED. 0 passed; 1 failed; 0 ignored; 0 measured; 19 filtered out; finished in <T>s\n\n",
      },
      {
       .fault = "19: a case leaves its standard output redirected: a later crash still shows its own output",
       .args = {"--test-threads", "1", "--exact", "redirects_its_standard_output", "writes_through_null"},
       .env = kProcessSet,
       .status = 101,
       .out = "\nrunning 2 tests\ntest redirects_its_standard_output ... ok\ntest writes_through_null ... FAILED\n"
          "\nfailures:\n\n---- writes_through_null stdout ----\nabout to write through null\n"
          "\nerror: test 'writes_through_null' ended its process with " + kSegvEndsWorker + "\n"
          "\n\nfailures:\n    writes_through_null\n"
          "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 18 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .also_mask = &test_lines_in_name_order,
       .workers_only = true,
      },
  };
  // The table is a local static that is never changed afterwards, so pointers to its rows, such as
  // the test collects, stay valid until the program ends.
  return rows;
}

// The probe fixture's second registry: cases that end the process their own
// way or reach for its descriptors.
const std::map<std::string, std::string> kEndings = {{"PROBE_ENDINGS", "1"}};

// The JUnit document of a run whose cases finish in any order: its counts,
// how many cases it holds, and whether it ends as a whole document does.
std::string junit_counts(std::string document) {
  // The space after the name matters: without it the search would stop at the enclosing
  // `<testsuites>` element, which carries no counts.
  const std::size_t suite = document.find("<testsuite ");
  // The opening tag from its `<` up to and including the next `>`. It holds the numbers of errors,
  // failures, tests and skipped cases and no time, so it is the same whatever order the cases
  // finish in.
  const std::string counts = document.substr(suite, document.find('>', suite) + 1 - suite);
  std::size_t cases = 0;
  // Counts opening tags, so a case written as a single closed element (`<testcase ... />`) counts
  // like one with content. The number can then be held against the `tests` attribute: a document
  // cut in the middle would announce 43 and hold fewer.
  for (std::size_t at = document.find("<testcase "); at != std::string::npos; at = document.find("<testcase ", at + 1)) {
    ++cases;
  }
  const std::string end = "</testsuite></testsuites>\n";
  // The size is tested first because the subtraction is unsigned and would wrap for a document
  // shorter than `end`, giving compare a position out of range. A document that lacks even the
  // last newline counts as cut.
  const bool whole = document.size() >= end.size() && document.compare(document.size() - end.size(), end.size(), end) == 0;
  // For the suite program's complete report the second line reads `43 testcase elements, whole`.
  return counts + "\n" + std::to_string(cases) + " testcase elements" + (whole ? ", whole" : ", cut") + "\n";
}

// A report cut short by a process that ended under it: how much of it came
// out depends on how much the harness had written when the end came.
std::string cut_or_whole(std::string text) {
  // A report that got as far as its result line is returned as it is and so does not match the
  // rows that expect a cut one. That is the check here: when a case ended the process with status
  // 0, the output must not look like a finished run.
  if (text.find("\ntest result: ") != std::string::npos) return text;
  return "<the report was cut short>\n";
}

// Ends of a run that the harness does not choose, and what a build system
// reads afterwards: the premature-exit file still there after each of them,
// and removed after every end the harness chooses; the JUnit file whole or
// absent, never part of one, never written into by a case.
const std::vector<Probe>& ending_probes() {
  // The fixture has 9 cases under PROBE_ENDINGS, so the rows that run 2 expect 7 filtered out. The
  // last row runs the suite program unfiltered, so its 43 appears in the heading, the dots, the
  // summary and the JUnit counts, and all of them change when that program gains a case.
  static const std::vector<Probe> rows = {
      {
       .fault = "ending: a case calls exit(0) in the harness's own process: the run ends as by a crash, with "
          "status 101, the premature-exit file left behind and no JUnit file",
       .args = {"--test-threads", "1", "--exact", "bystander_prints", "calls_exit"},
       .env = kEndings,
       .status = 101,
       .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest calls_exit ... "
          "---- calls_exit stdout ----\nabout to call exit\n\n"
          "\nerror: test 'calls_exit' ended the process by calling exit with status 0\n",
       .err_exact = true,
       .junit = kNoFile,
       .premature_exit_file_left = true,
       // A worker ends instead, and the run goes on as the harness chose.
       .in_workers = InWorkers{
          .status = 101,
          .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest calls_exit ... FAILED\n"
             "\nfailures:\n\n---- calls_exit stdout ----\nabout to call exit\n"
             "\nerror: test 'calls_exit' ended its process with exit status 0\n"
             "\n\nfailures:\n    calls_exit\n"
             "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 7 filtered out; finished in <T>s\n\n",
          .err_exact = true,
          .junit = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"1\" "
             "tests=\"2\" skipped=\"0\"><testcase classname=\"test\" name=\"bystander_prints\" time=\"T\">"
             "<system-out>bystander output\n</system-out></testcase>"
             "<testcase classname=\"test\" name=\"calls_exit\" time=\"T\"><failure type=\"assert\" "
             "message=\"the case ended its process with exit status 0\">about to call exit\n"
             "\nerror: test &apos;calls_exit&apos; ended its process with exit status 0\n</failure>"
             "</testcase><system-out/><system-err/></testsuite></testsuites>\n",
          .premature_exit_file_left = false,
       },
      },
      {
       .fault = "ending: a case calls quick_exit(3) in the harness's own process",
       .args = {"--test-threads", "1", "--exact", "bystander_prints", "calls_quick_exit"},
       .env = kEndings,
       .status = 101,
       .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest calls_quick_exit ... "
          "---- calls_quick_exit stdout ----\nabout to call quick_exit\n\n"
          "\nerror: test 'calls_quick_exit' ended the process by calling quick_exit\n",
       .err_exact = true,
       .in_workers = InWorkers{
          .status = 101,
          .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest calls_quick_exit ... FAILED\n"
             "\nfailures:\n\n---- calls_quick_exit stdout ----\nabout to call quick_exit\n"
             "\nerror: test 'calls_quick_exit' ended its process with exit status 3\n"
             "\n\nfailures:\n    calls_quick_exit\n"
             "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 7 filtered out; finished in <T>s\n\n",
          .err_exact = true,
       },
      },
      {
       // Nothing of the harness runs on the way out, so the status is the
       // case's; a build system still sees the run cut short.
       .fault = "ending: a case whose SIGSEGV handler calls _exit(0) crashes in the harness's own process: "
          "the report is cut and the status 0, but the premature-exit file stays and no JUnit file is written",
       .args = {"--test-threads", "1", "--exact", "bystander_prints", "crashes_into_a_handler_that_exits"},
       .env = kEndings,
       .status = 0,
       .out = "<the report was cut short>\n",
       .err_exact = true,
       .junit = kNoFile,
       .also_mask = &cut_or_whole,
       .junit_mask = &junit_counts,
       .premature_exit_file_left = true,
       .in_workers = InWorkers{
          .status = 101,
          .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest crashes_into_a_handler_that_exits ... FAILED\n"
             "\nfailures:\n\n---- crashes_into_a_handler_that_exits stdout ----\nabout to crash\n"
             "\nerror: test 'crashes_into_a_handler_that_exits' ended its process with exit status 0\n"
             "\n\nfailures:\n    crashes_into_a_handler_that_exits\n"
             "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 7 filtered out; finished in <T>s\n\n",
          .err_exact = true,
          .junit = "<testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"1\" tests=\"2\" "
             "skipped=\"0\">\n2 testcase elements, whole\n",
          .premature_exit_file_left = false,
       },
      },
      {
       .fault = "ending: a case execs a program in the harness's own process: the premature-exit file stays and "
          "no JUnit file is written",
       .args = {"--test-threads", "1", "--exact", "bystander_prints", "execs_a_program"},
       .env = kEndings,
       .status = 0,
       .out = "<the report was cut short>\n",
       .err_exact = true,
       .junit = kNoFile,
       .also_mask = &cut_or_whole,
       .junit_mask = &junit_counts,
       .premature_exit_file_left = true,
       .in_workers = InWorkers{
          .status = 101,
          .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest execs_a_program ... FAILED\n"
             "\nfailures:\n\n---- execs_a_program stdout ----\nabout to exec\n"
             "\nerror: test 'execs_a_program' ended its process with exit status 0\n"
             "\n\nfailures:\n    execs_a_program\n"
             "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 7 filtered out; finished in <T>s\n\n",
          .err_exact = true,
          .junit = "<testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"1\" tests=\"2\" "
             "skipped=\"0\">\n2 testcase elements, whole\n",
          .premature_exit_file_left = false,
       },
      },
      {
       .fault = "ending: the premature-exit file is there while cases run, and removed when a run ends as the "
          "harness chose, a failed one too",
       .args = {"--test-threads", "1", "--exact", "sees_its_premature_exit_file", "fails_plainly"},
       .env = kEndings,
       .status = 101,
       .out = "\nrunning 2 tests\ntest fails_plainly ... FAILED\ntest sees_its_premature_exit_file ... ok\n"
          "\nfailures:\n\n---- fails_plainly stdout ----\n"
          "\nthread 'fails_plainly' (N) failed at tests/blackbox/probe_fixture.cpp:L:C:\nthis case fails\n"
          "note: set HARNESS_BACKTRACE=1 to print the stack of each failure\n\n"
          "\nfailures:\n    fails_plainly\n"
          "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 7 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .premature_exit_file_left = false,
      },
      {
       .fault = "ending: a bad HARNESS_TIMEOUT is one error line naming the setting, the value and what it "
          "should be; the harness chose that end",
       .env = {{"PROBE_ENDINGS", "1"}, {"HARNESS_TIMEOUT", "abc"}},
       .status = 101,
       .err_lines = {"error: HARNESS_TIMEOUT is `abc`, should be a whole number of seconds, at least 1."},
       .err_exact = true,
       .premature_exit_file_left = false,
      },
      {
       .fault = "ending: a bad shard setting is one error line",
       .env = {{"PROBE_ENDINGS", "1"}, {"TEST_TOTAL_SHARDS", "2"}, {"TEST_SHARD_INDEX", "one"}},
       .status = 101,
       .err_lines = {"error: TEST_SHARD_INDEX is `one`, should be a number."},
       .err_exact = true,
      },
      {
       .fault = "ending: a case that writes to descriptor 3 leaves the JUnit file whole",
       .args = {"--test-threads", "1", "--exact", "bystander_prints", "writes_to_descriptor_3"},
       .env = kEndings,
       .status = 0,
       .out = "\nrunning 2 tests\ntest bystander_prints ... ok\ntest writes_to_descriptor_3 ... ok\n"
          "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 7 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .junit = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"0\" "
          "tests=\"2\" skipped=\"0\"><testcase classname=\"test\" name=\"bystander_prints\" time=\"T\">"
          "<system-out>bystander output\n</system-out></testcase>"
          "<testcase classname=\"test\" name=\"writes_to_descriptor_3\" time=\"T\"/>"
          "<system-out/><system-err/></testsuite></testsuites>\n",
      },
      {
       // In worker processes the case closes the worker's own channel, which
       // the rows of the workers' channel cover.
       .fault = "ending: a case closes every descriptor above 2 and opens a file in the harness's own process: "
          "the file holds only what the case wrote, the JUnit file is whole, the log goes on",
       .args = {"--test-threads", "1", "--logfile", "probe.log", "--exact", "bystander_prints",
                "closes_descriptors_and_opens_a_file"},
       .env = kEndings,
       .status = 0,
       .out = "warning: `--logfile` is deprecated\nrunning 2 tests\ntest bystander_prints ... ok\n"
          "test closes_descriptors_and_opens_a_file ... ok\n"
          "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 7 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .junit = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"0\" "
          "tests=\"2\" skipped=\"0\"><testcase classname=\"test\" name=\"bystander_prints\" time=\"T\">"
          "<system-out>bystander output\n</system-out></testcase>"
          "<testcase classname=\"test\" name=\"closes_descriptors_and_opens_a_file\" time=\"T\"/>"
          "<system-out/><system-err/></testsuite></testsuites>\n",
       .opened_file = "the case's own line\n",
       .log = "ok bystander_prints\nok closes_descriptors_and_opens_a_file\n",
       .in_process_only = true,
      },
      {
       // Cases in the harness's own process need no descriptor of their own.
       .fault = "ending: worker processes cannot start (64 descriptors for 40 workers): one failure notice, and "
          "no JUnit file rather than part of one",
       .args = {"-q", "--test-threads", "40"},
       .status = 0,
       .out = "\nrunning 43 tests\n...........................................\n"
          "test result: ok. 43 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; finished in <T>s\n\n",
       .err_exact = true,
       .junit = "<testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"0\" tests=\"43\" "
          "skipped=\"0\">\n43 testcase elements, whole\n",
       .junit_mask = &junit_counts,
       .premature_exit_file_left = false,
       .program = Program::Suite,
       .open_files_limit = 64,
       .in_workers = InWorkers{
          .status = 101,
          .out = "\nrunning 43 tests\n",
          // Whichever of the worker's descriptors could not be had.
          .err_lines = {"Too many open files (os error 24)"},
          .junit = kNoFile,
       },
      },
  };
  return rows;
}

// Runs one row in one mode and compares what came out: status, standard output, error stream, then
// the files the row asks about. `dir` must exist; the files used here are shared by all rows, so
// two probes must not run in it at once. A failed expectation ends the probe by an exception that
// the calling case catches, so later expectations of that run are not looked at.
void run_probe(const Probe& probe, const Mode& mode, const std::filesystem::path& dir) {
  std::string what = std::string(probe.fault) + " [" + mode.name + "]";
  blackbox::Invocation invocation{probe.program, mode.args, probe.env, probe.stdout_mode};
  // Set apart from the fields above because it concerns only rows that starve the program of
  // descriptors; it stays 0 in the others.
  invocation.open_files_limit = probe.open_files_limit;
  // insert keeps an entry that is already present, so the row's value stands when the mode names
  // the same variable.
  invocation.env.insert(mode.env.begin(), mode.env.end());
  // The mode's options go first, which leaves the row's `--exact` and the case names after it
  // together at the end of the command line.
  invocation.args.insert(invocation.args.end(), probe.args.begin(), probe.args.end());
  // The table is built before the scratch folder is known, so the placeholder is resolved here, on
  // the invocation's own copy of the arguments; the row is used again in the other mode and must
  // stay as it is.
  for (std::string& arg : invocation.args) {
    if (arg == "probe.log") arg = (dir / "probe.log").string();
  }
  // merge moves entries out of its source, which kUnstable, being shared, must not lose, hence the
  // temporary copy. Like insert, it leaves variables that are already set.
  invocation.env.merge(std::map<std::string, std::string>(blackbox::kUnstable));
  const std::filesystem::path junit = dir / kJunitPath;
  // The folder serves all the runs, so a report left by the previous one would pass for this
  // run's, above all in a row that expects no file. Removing a file that is not there is no error.
  std::filesystem::remove(junit);
  // Also true for a row whose expectation is kNoFile: the claim that no report was written means
  // something only if one was asked for.
  if (!probe.junit.empty()) invocation.env["XML_OUTPUT_FILE"] = junit.string();
  invocation.signal_when_out_has = probe.signal_when_out_has;
  const std::filesystem::path hanging = dir / "probe.hanging";
  // A mark left by an earlier run would let the signal go out before the case has printed its
  // line, and the line would be missing from the report.
  std::filesystem::remove(hanging);
  if (probe.signal_once_hanging) {
    // The same path goes to both sides: the case `hangs` creates the file after printing, and the
    // runner holds the signal back until the file exists. Waiting a fixed time instead would
    // depend on the machine's load.
    invocation.env["PROBE_HANGING_MARK"] = hanging.string();
    invocation.signal_when_file_exists = hanging.string();
  }
  invocation.signal = probe.signal;
  const std::filesystem::path premature_exit = dir / "probe.premature";
  std::filesystem::remove(premature_exit);
  // Asks whether the row gives a value, not whether the value is true. A row with `false` needs
  // the variable as well, since it checks that the file has been removed.
  if (probe.premature_exit_file_left) invocation.env["TEST_PREMATURE_EXIT_FILE"] = premature_exit.string();
  const std::filesystem::path opened = dir / "probe.opened";
  // Removed for the same reason as the report: the content is compared in full, and what an
  // earlier run wrote must not be part of it.
  std::filesystem::remove(opened);
  if (probe.opened_file) invocation.env["PROBE_OPENED_FILE"] = opened.string();
  // Long enough for any run here on a loaded machine; a run still going then
  // is one that waits for a case that never ends.
  invocation.time_limit_seconds = 30;

  const test_support::ChildResult result = blackbox::run(invocation);
  // Checked before the status, so that a run that hangs is reported as one, with its output so
  // far, and not as a puzzling status.
  if (result.timed_out) zarn::harness::fail(what + ": still running after 30 s\n--- stdout ---\n" + result.out);
  // Filled by position: the first five fields of InWorkers must keep this order. Its last two stay
  // empty, which makes the fallbacks below pick the row's own values.
  InWorkers expected{probe.status, probe.out, probe.err_lines, probe.err_exact, probe.also_mask};
  // The assignment discards everything taken from the row on the line above; nothing of the
  // in-process expectation is left but the two values looked up next.
  if (!mode.in_process && probe.in_workers) expected = *probe.in_workers;
  // For `calls_exit` this is `<no file>` in the harness's own process, where the run is cut short,
  // and a whole document in worker processes, where the run goes on.
  const std::string expected_junit = expected.junit.value_or(probe.junit);
  // Chosen by hand because value_or would turn the result into a plain bool. It has to stay
  // optional: with neither value given, the check further down is left out.
  const std::optional<bool> premature_exit_file_left =
      expected.premature_exit_file_left ? expected.premature_exit_file_left : probe.premature_exit_file_left;
  blackbox::expect_status(result, expected.status, what);
  std::string out = result.out;
  // Must come before mask. The functions given here look for the program's own text, and those
  // that collapse the big output also spare mask's regular expressions 20 MiB of input.
  if (expected.also_mask != nullptr) out = expected.also_mask(std::move(out));
  blackbox::expect_text(mask(std::move(out)), expected.out, what);
  std::string expected_err;
  for (const std::string& line : expected.err_lines) {
    // Looking for each line by itself names the missing one, and it is the whole check in rows
    // that allow other text on the stream.
    blackbox::expect_contains(result.err, line + '\n', what);
    expected_err += line + '\n';
  }
  // The error stream is not masked, so lines expected here must not hold a time, a thread number
  // or a source place.
  if (expected.err_exact) blackbox::expect_text(result.err, expected_err, what + ", error stream");
  // Depends on the row's own field, like the variable set above, so a row that never asked for a
  // report is not checked for one, whatever its InWorkers says.
  if (!probe.junit.empty()) {
    std::string document = read_file(junit);
    if (probe.junit_mask != nullptr && document != kNoFile) document = probe.junit_mask(std::move(document));
    blackbox::expect_text(mask(std::move(document)), expected_junit, what + ", JUnit file");
  }
  if (premature_exit_file_left) {
    // Words instead of true and false, so that the failure text reads by itself.
    blackbox::expect_text(std::filesystem::exists(premature_exit) ? "left behind" : "removed",
                          *premature_exit_file_left ? "left behind" : "removed", what + ", premature-exit file");
  }
  // The whole file is compared, so a single byte that the harness wrote through a descriptor
  // number the case had taken over makes the row fail.
  if (probe.opened_file) blackbox::expect_text(read_file(opened), *probe.opened_file, what + ", the case's own file");
  if (probe.log) blackbox::expect_text(read_file(dir / "probe.log"), *probe.log, what + ", log file");
}

// The process id keeps two runs of this program at the same time out of each other's files. An
// existing folder is accepted, so old files may be in it; run_probe removes those it would mistake
// for a fresh run's. The caller has to remove the folder.
std::filesystem::path scratch_folder() {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("probes_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace

// Every row runs, and the failure names each row that went wrong.
HARNESS_CASE(misbehaving_cases_and_runs_are_reported_exactly) {
  const std::filesystem::path dir = scratch_folder();
  std::string wrong;
  std::size_t wrong_rows = 0;
  std::vector<const Probe*> rows;
  for (const std::vector<Probe>* table : {&probes(), &ending_probes()}) {
    // Pointers, so that no row with its long texts is copied; both tables are static and outlive
    // the loop.
    for (const Probe& probe : *table) rows.push_back(&probe);
  }
  for (const Probe* row : rows) {
    const Probe& probe = *row;
    for (const Mode& mode : kModes) {
      // Skipped silently: a row left out of a mode is neither counted nor mentioned in the
      // failure.
      if (probe.in_process_only && !mode.in_process) continue;
      if (probe.workers_only && mode.in_process) continue;
      // The catch is inside both loops, so a wrong row does not keep the rows after it from
      // running. Only the harness's own Failure is collected; another exception, such as a file
      // system error, ends the case at once.
      try {
        run_probe(probe, mode, dir);
      } catch (const zarn::harness::Failure& failure) {
        // Counts runs, not rows: a row that goes wrong in both modes adds two, which is why the
        // final message speaks of probe runs.
        ++wrong_rows;
        wrong += "\n=== " + failure.message() + '\n';
      }
    }
  }
  // Comes before the failure is raised, because fail does not return and would leave the folder
  // behind.
  std::filesystem::remove_all(dir);
  if (wrong_rows != 0) zarn::harness::fail(std::to_string(wrong_rows) + " probe runs went wrong:" + wrong);
}

// A name that is not one line of printable text would break every listing
// read line by line (a build system's discovery of the cases among them): it
// is refused, with the name shown escaped, before anything runs or is listed.
HARNESS_CASE(case_names_must_be_one_printable_line) {
  // `name` is the raw name given to the fixture, and `refusal` is the start of the sentence it
  // must produce, with the name in its escaped form.
  struct Row {
    std::string name;
    std::string refusal;
  };
  // A tab and a line break are named as such; a carriage return counts among the control
  // characters although it has a short escape. In the last name the `[` ends the hexadecimal
  // escape: a following digit or a letter from a to f would be read as part of it and change the
  // character.
  const Row rows[] = {
      {"line\nbreak", "the case name \"line\\nbreak\" holds a line break"},
      {"carriage\rreturn", "the case name \"carriage\\rreturn\" holds a control character"},
      {"tab\there", "the case name \"tab\\there\" holds a tab"},
      {"escape\x1b[31mred", "the case name \"escape\\x1b[31mred\" holds a control character"},
  };
  for (const Row& row : rows) {
    // Both ways in are tried, a listing as a build system asks for it and a plain run without
    // arguments, since a check made in only one of them would let the name through in the other.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--list", "--format", "terse"}, std::vector<std::string>{}}) {
      // An empty argument list stands for the plain run, so the label is derived from the
      // arguments and needs no field of its own.
      const std::string what = row.refusal + (args.empty() ? ", running" : ", listing");
      // The name travels in an environment variable, which can hold a line break or an escape
      // character unchanged; the fixture then registers a case under it.
      const test_support::ChildResult result =
          blackbox::run({Program::ProbeFixture, args, {{"PROBE_BAD_NAME", row.name}}});
      blackbox::expect_status(result, 101, what);
      // Nothing at all may come out, not even the heading of a run or the names that are in order,
      // because a reader of the list would take a partial one for complete.
      blackbox::expect_text(result.out, "", what + ", standard output");
      // Checked as a part of the stream, so what the harness writes before the sentence is left
      // open. The end is fixed by the newline.
      blackbox::expect_contains(result.err, row.refusal + "; a case name must be one line of printable text\n",
                                what);
    }
  }
}

// A sender that delivers one request twice (`timeout` signals the program,
// then its whole process group) has not asked twice. The second SIGTERM
// comes while the run writes the report of a cut-off case with 20 MiB of
// output, once the first has been handled: the report must still be whole,
// and the run end by the signal.
HARNESS_CASE(a_signal_delivered_twice_in_a_moment_is_one_request) {
  for (const Mode& mode : kModes) {
    const std::string what = std::string("SIGTERM delivered twice [") + mode.name + "]";
    // Started through run_child directly: an Invocation describes a single signal, and this case
    // needs two, 20 ms apart.
    test_support::ChildRun run;
    run.program = "/bin/sh";
    // The shell takes the first argument after the script as `$0`, which makes it the fixture's
    // path, and passes the others on through `$@`. The one-second sleep lets the bystander finish
    // and the big output come out before the first signal. `wait` is the last command, so the
    // shell ends with the fixture's status, 128 plus the signal's number. SIGINT would not do
    // here: a non-interactive shell starts background commands with it ignored.
    run.args = {"-c", "\"$0\" \"$@\" & pid=$!; sleep 1; kill -TERM $pid; sleep 0.02; kill -TERM $pid; wait $pid",
                PROBE_FIXTURE_EXE};
    // Appended behind the path, so these become the first of the fixture's own arguments.
    run.args.insert(run.args.end(), mode.args.begin(), mode.args.end());
    // Two workers, so that `prints_much_then_sleeps` is still asleep with its output held while
    // `bystander_prints` runs to its end beside it. With one worker the result would also depend
    // on how fast the cases follow each other.
    for (const char* arg : {"--test-threads", "2", "--exact", "prints_much_then_sleeps", "bystander_prints"}) {
      run.args.push_back(arg);
    }
    run.env = blackbox::kUnstable;
    // This test may itself run under a build system that sets these. Inherited, XML_OUTPUT_FILE
    // would send the fixture's report to the path meant for this program's own, and the shard
    // settings could leave out one of the two cases.
    run.unset_prefixes = {"HARNESS_", "TEST_TOTAL_SHARDS", "TEST_SHARD_", "XML_OUTPUT_FILE", "TEST_PREMATURE_EXIT_FILE", "TESTBRIDGE_"};
    run.time_limit_seconds = 30;
    const test_support::ChildResult result = test_support::run_child(run);
    // 128 + 15 = 143. A second signal taken as a new request could end the run with the same
    // status, so the status alone does not prove the point; the whole report below does.
    blackbox::expect_status(result, 128 + SIGTERM, what);
    // The big output is collapsed first, so that mask's regular expressions work on a short text.
    // The count of 20480 together with the summary line shows that the report was written to its
    // end although the second signal came while it was being written.
    blackbox::expect_text(mask(collapse_big_output(result.out)),
                          "\nrunning 2 tests\ntest bystander_prints ... ok\ntest prints_much_then_sleeps ... FAILED\n"
                          "\nfailures:\n\n---- prints_much_then_sleeps stdout ----\n<20480 lines of x>\n"
                          "end of the big output\nnote: the run was interrupted by SIGTERM while the case ran\n"
                          "\nfailures:\n    prints_much_then_sleeps\n"
                          "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 13 filtered out; "
                          "finished in <T>s\n\n",
                          what);
  }
}
