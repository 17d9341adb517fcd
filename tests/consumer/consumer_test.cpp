// A user's test program: parses a zarn command line with the grammar and
// checks it on the harness, including the headers by their installed paths.
#include <zarn/cli/cli.hpp>
#include <zarn/cli/render/render.hpp>
#include <zarn/harness/check.hpp>
#include <zarn/harness/declare.hpp>
#include <zarn/harness/run_harness.hpp>

namespace {

void parses_a_send() {
  auto parsed = zarn::cli::parse_cli({"zarn", "send", "target", "from", "--deferred"});
  zarn::harness::check(parsed.ok(), "the command line parses");
  zarn::harness::check(parsed.value().command.has_value(), "a command was chosen");
  zarn::harness::check_eq(zarn::cli::render(*parsed.value().command),
                    std::string(R"(Send { target: "target", from: Some("from"), reply_to: None, deferred: true })"));
}

void never_runs() { zarn::harness::fail("an ignored case ran"); }

constexpr zarn::harness::TestDescriptor tests[] = {
    zarn::harness::test("parses_a_send", &parses_a_send).in_suite("grammar").tagged("fast"),
    zarn::harness::ignored("never_runs", &never_runs, "shows how ignored cases reach CTest"),
};

}  // namespace

int main(int argc, char** argv) { return zarn::harness::main(argc, argv, tests); }
