// A user's test program: parses a zarn command line with the grammar and
// checks it on the harness, including the headers by their installed paths.
#include <zarn/cli/cli.hpp>
#include <zarn/cli/render/render.hpp>
#include <zarn/harness/check.hpp>
#include <zarn/harness/declare.hpp>
#include <zarn/harness/run_harness.hpp>

namespace {

void parses_a_send() {
  auto parsed = cli::parse_cli({"zarn", "send", "target", "from", "--deferred"});
  harness::check(parsed.ok(), "the command line parses");
  harness::check(parsed.value().command.has_value(), "a command was chosen");
  harness::check_eq(cli::render(*parsed.value().command),
                    std::string(R"(Send { target: "target", from: Some("from"), reply_to: None, deferred: true })"));
}

void never_runs() { harness::fail("an ignored case ran"); }

constexpr harness::TestDescriptor tests[] = {
    harness::test("parses_a_send", &parses_a_send),
    harness::ignored("never_runs", &never_runs, "shows how ignored cases reach CTest"),
};

}  // namespace

int main(int argc, char** argv) { return harness::main(argc, argv, tests); }
