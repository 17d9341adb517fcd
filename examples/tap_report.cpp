// A test program with a report of its own beside the console's: a listener
// that writes the run as TAP (the Test Anything Protocol) into the file that
// TAP_OUTPUT names, or report.tap.
//
//   TAP_OUTPUT=run.tap ./tap_report
//
// gives, for the cases below:
//
//   TAP version 13
//   1..4
//   ok 1 - adds
//   not ok 2 - counts_wrongly
//   # HARNESS_CHECK(words.size() == 3) failed: 2 == 3
//   ok 3 - downloads # SKIP no network here
//   ok 4 - formats_slowly # SKIP takes a minute
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/listener.hpp"

namespace {

class TapReport : public zarn::harness::Listener {
 public:
  ~TapReport() override { close(); }

  void run_started(std::size_t cases) override {
    close();
    const char* path = std::getenv("TAP_OUTPUT");
    out_ = std::fopen(path != nullptr ? path : "report.tap", "w");
    number_ = 0;
    if (out_ != nullptr) std::fprintf(out_, "TAP version 13\n1..%zu\n", cases);
  }

  void case_finished(const zarn::harness::CaseEnd& end) override {
    if (out_ == nullptr) return;
    const std::string name(end.test.name);
    ++number_;
    switch (end.outcome) {
      case zarn::harness::CaseOutcome::Passed:
      case zarn::harness::CaseOutcome::Measured:
        std::fprintf(out_, "ok %zu - %s\n", number_, name.c_str());
        break;
      case zarn::harness::CaseOutcome::Ignored:
        std::fprintf(out_, "ok %zu - %s # SKIP %s\n", number_, name.c_str(),
                     std::string(end.message).c_str());
        break;
      case zarn::harness::CaseOutcome::Failed:
        std::fprintf(out_, "not ok %zu - %s\n", number_, name.c_str());
        write_diagnostics(end.message);
        break;
    }
  }

  void run_finished(const zarn::harness::RunTotals&) override { close(); }

 private:
  // Each line of `text` as a TAP comment.
  void write_diagnostics(std::string_view text) {
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::fprintf(out_, "# %s\n", std::string(text.substr(0, end)).c_str());
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  }

  void close() {
    if (out_ != nullptr) std::fclose(out_);
    out_ = nullptr;
  }

  std::FILE* out_ = nullptr;
  std::size_t number_ = 0;
};

HARNESS_LISTENER(TapReport);

}  // namespace

HARNESS_CASE(adds) { HARNESS_CHECK(1 + 1 == 2); }

HARNESS_CASE(counts_wrongly) {
  const std::vector<std::string> words{"two", "words"};
  HARNESS_CHECK(words.size() == 3);
}

HARNESS_CASE(downloads) { HARNESS_SKIP("no network here"); }

HARNESS_IGNORED(formats_slowly, "takes a minute") {}
