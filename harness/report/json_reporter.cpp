// The JSON report's events, each one line built with the JSON writer.
#include "harness/report/json_reporter.hpp"

#include <string_view>

#include "harness/report/markup/json_writer.hpp"

namespace zarn::harness {

namespace {

using markup::JsonObject;
using markup::JsonWriter;

// Turns the run's and the listing's callbacks into JSON lines. Each callback that reports
// something passes a lambda to one shared line writer, which creates the object, lets the lambda
// add its fields, then ends and flushes the line. Finished cases take one of two shapes, depending
// on whether they were measured. The reporter keeps no state between events besides the stream, so
// the lines come out in the order of the calls.
double seconds(std::chrono::nanoseconds duration) {
  return std::chrono::duration<double>(duration).count();
}

std::string_view result_event(Outcome outcome) {
  switch (outcome) {
    case Outcome::Passed: return "ok";
    case Outcome::Failed: return "failed";
    case Outcome::FailedTimeLimit: return "timeout";
    case Outcome::Ignored: return "ignored";
    // case_finished sends measured results to write_bench, so this label is not reached from
    // there.
    case Outcome::Measured: return "ok";
  }
  return "failed";
}

// Writes one line: the object `fill` describes, a line end, then a flush so that
// a reader following the run sees the event at once.
template <class Fill>
void write_line(std::ostream& out, Fill fill) {
  JsonWriter json(out);
  {
    // The inner block destroys the event object before the line end goes out, so whatever it
    // writes on destruction stays on its own line.
    JsonObject event = json.object();
    fill(event);
  }
  out << '\n';
  out.flush();
}

void write_bench(JsonObject& event, const CaseResult& result) {
  event.field("type", "bench")
      .field("name", result.test->name)
      .field("median", result.bench_ns_per_iter)
      .field("deviation", result.bench_deviation_ns);
}

void write_result(JsonObject& event, const CaseResult& result) {
  event.field("type", "test").field("name", result.test->name).field("event", result_event(result.outcome));
  // A case without a recorded time gets no field at all, which keeps it distinct from one that
  // took zero seconds.
  if (result.exec_time) event.field("exec_time", seconds(*result.exec_time));
  if (!result.captured.empty()) event.field("stdout", result.captured);
  if (result.outcome == Outcome::Ignored) {
    // An ignored case may have an empty message and still a declared reason, so the lookup goes
    // through ignore_reason; with neither, the field is left out.
    if (auto reason = ignore_reason(result)) event.field("message", *reason);
  } else if (!result.message.empty()) {
    event.field("message", result.message);
  }
}

}  // namespace

void JsonReporter::run_started(std::size_t selected, std::optional<std::uint64_t> shuffle_seed) {
  write_line(out_, [&](JsonObject& event) {
    event.field("type", "suite").field("event", "started").field("test_count", selected);
    // Tests whether a seed is present, not its value, so a seed of 0 is still reported.
    if (shuffle_seed) event.field("shuffle_seed", *shuffle_seed);
  });
}

void JsonReporter::case_started(const TestDescriptor& test) {
  write_line(out_, [&](JsonObject& event) {
    event.field("type", "test").field("event", "started").field("name", test.name);
  });
}

void JsonReporter::case_still_running(const TestDescriptor&, unsigned) {}

void JsonReporter::case_finished(const CaseResult& result) {
  write_line(out_, [&](JsonObject& event) {
    if (result.outcome == Outcome::Measured) {
      write_bench(event, result);
    } else {
      write_result(event, result);
    }
  });
}

void JsonReporter::run_finished(const RunCounts& counts, const std::vector<CaseResult>&) {
  write_line(out_, [&](JsonObject& event) {
    event.field("type", "suite")
        .field("event", counts.failed == 0 ? "ok" : "failed")
        .field("passed", counts.passed)
        .field("failed", counts.failed)
        .field("ignored", counts.ignored)
        .field("measured", counts.measured)
        .field("filtered_out", counts.filtered_out)
        .field("exec_time", seconds(counts.elapsed));
  });
}

void JsonReporter::list_started() {
  write_line(out_, [](JsonObject& event) { event.field("type", "suite").field("event", "discovery"); });
}

void JsonReporter::list_case(const TestDescriptor& test) {
  write_line(out_, [&](JsonObject& event) {
    event.field("type", test.is_benchmark() ? "bench" : "test")
        .field("event", "discovered")
        .field("name", test.name)
        .field("ignore", test.ignore)
        .field("ignore_message", test.ignore_message.value_or(std::string_view{}))
        .field("source_path", test.where.file)
        .field("start_line", test.where.line)
        .field("start_col", test.where.column)
        .field("end_line", test.where.line)
        .field("end_col", test.where.column + test.name.size());
  });
}

void JsonReporter::list_finished(std::size_t tests, std::size_t benchmarks, std::size_t ignored) {
  write_line(out_, [&](JsonObject& event) {
    event.field("type", "suite")
        .field("event", "completed")
        .field("tests", tests)
        .field("benchmarks", benchmarks)
        .field("total", tests + benchmarks)
        .field("ignored", ignored);
  });
}

}  // namespace zarn::harness
