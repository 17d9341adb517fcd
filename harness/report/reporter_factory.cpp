// One reporter per format.
#include "harness/report/reporter_factory.hpp"

#include "harness/report/json_reporter.hpp"
#include "harness/report/junit_reporter.hpp"
#include "harness/report/pretty_reporter.hpp"
#include "harness/report/terse_reporter.hpp"

namespace zarn::harness {

// Turns a format into a newly allocated report that the caller owns, with the console settings
// handed on only to the two console reports.
std::unique_ptr<Reporter> make_reporter(OutputFormat format, std::ostream& out,
                                        const ConsoleSettings& settings) {
  switch (format) {
    case OutputFormat::Pretty: return std::make_unique<PrettyReporter>(out, settings);
    case OutputFormat::Terse: return std::make_unique<TerseReporter>(out, settings);
    case OutputFormat::Json: return std::make_unique<JsonReporter>(out);
    case OutputFormat::Junit: return std::make_unique<JunitReporter>(out);
  }
  // Reached when `format` matches no case above, such as a number cast to the enum; the caller
  // still gets a report, not null.
  return std::make_unique<PrettyReporter>(out, settings);
}

}  // namespace zarn::harness
