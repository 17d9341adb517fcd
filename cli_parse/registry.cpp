// The registry, written out in full: names, source spans and case functions.
#include "cli_parse/registry.hpp"

#include <string_view>

#include "cli_parse/case_runner.hpp"
#include "cli_parse/cases.hpp"

namespace cli_parse {

namespace {

// The cases' source file as the suite's build records it (a Windows-style
// path); the harness reports it with each case's span.
constexpr const char* kSourcePath = "tests\\cli_parse.cpp";
// One column serves every entry, so only the line varies between their source places.
constexpr unsigned kNameColumn = 4;

// Builds a descriptor by assigning to a default one, so members not named here keep their
// defaults. Being `constexpr`, it lets the whole registry be a constant that the assertion below
// can inspect during the build.
constexpr zarn::harness::TestDescriptor entry(std::string_view name, unsigned line,
                                        zarn::harness::TestFn function) {
  zarn::harness::TestDescriptor d;
  d.name = name;
  d.where = {kSourcePath, line, kNameColumn};
  d.kind = zarn::harness::TestKind::Integration;
  d.function = function;
  return d;
}

}  // namespace

using namespace cases;

// Entries are sorted by name, so their line numbers jump about; each number is a line in
// `kSourcePath`, not in the file that defines the constant. `case_body` is instantiated once per
// constant and gives a plain function without arguments. The name and the template argument are
// written separately, and nothing ties them together, so a rename has to change both. The array's
// size is `kCaseCount`: adding an entry beyond it stops the build until the count is raised.
constexpr std::array<zarn::harness::TestDescriptor, kCaseCount> test_registry = {
    entry("parse_ask_alias", 197, case_body<parse_ask_alias>),
    entry("parse_cleanup_session", 253, case_body<parse_cleanup_session>),
    entry("parse_cleanup_session_with_id", 264, case_body<parse_cleanup_session_with_id>),
    entry("parse_deliver_alias", 158, case_body<parse_deliver_alias>),
    entry("parse_doctor", 80, case_body<parse_doctor>),
    entry("parse_doctor_fix", 91, case_body<parse_doctor_fix>),
    entry("parse_gsd_setup", 275, case_body<parse_gsd_setup>),
    entry("parse_list", 223, case_body<parse_list>),
    entry("parse_live_amend_signoff", 414, case_body<parse_live_amend_signoff>),
    entry("parse_live_clear_psyche", 469, case_body<parse_live_clear_psyche>),
    entry("parse_live_commune", 392, case_body<parse_live_commune>),
    entry("parse_live_commune_no_id", 403, case_body<parse_live_commune_no_id>),
    entry("parse_live_context_save", 446, case_body<parse_live_context_save>),
    entry("parse_live_list", 383, case_body<parse_live_list>),
    entry("parse_live_list_psyches", 437, case_body<parse_live_list_psyches>),
    entry("parse_live_psyche_download", 458, case_body<parse_live_psyche_download>),
    entry("parse_live_pulse_wait", 426, case_body<parse_live_pulse_wait>),
    entry("parse_live_revive", 480, case_body<parse_live_revive>),
    entry("parse_live_revive_period", 492, case_body<parse_live_revive_period>),
    entry("parse_live_start", 335, case_body<parse_live_start>),
    entry("parse_live_start_period", 347, case_body<parse_live_start_period>),
    entry("parse_live_stop", 359, case_body<parse_live_stop>),
    entry("parse_live_stop_all", 371, case_body<parse_live_stop_all>),
    entry("parse_poll_all_flags", 52, case_body<parse_poll_all_flags>),
    entry("parse_poll_minimal", 36, case_body<parse_poll_minimal>),
    entry("parse_poll_session_id", 68, case_body<parse_poll_session_id>),
    entry("parse_reboot", 281, case_body<parse_reboot>),
    entry("parse_reboot_without_id", 292, case_body<parse_reboot_without_id>),
    entry("parse_reply_deprecated", 210, case_body<parse_reply_deprecated>),
    entry("parse_ring", 173, case_body<parse_ring>),
    entry("parse_ring_without_from", 185, case_body<parse_ring_without_from>),
    entry("parse_send", 102, case_body<parse_send>),
    entry("parse_send_deferred", 144, case_body<parse_send_deferred>),
    entry("parse_send_with_reply_to", 130, case_body<parse_send_with_reply_to>),
    entry("parse_send_without_from", 116, case_body<parse_send_without_from>),
    entry("parse_session_resume", 327, case_body<parse_session_resume>),
    entry("parse_setup", 12, case_body<parse_setup>),
    entry("parse_setup_with_mode", 24, case_body<parse_setup_with_mode>),
    entry("parse_stash", 303, case_body<parse_stash>),
    entry("parse_stash_with_psyche", 315, case_body<parse_stash_with_psyche>),
    entry("parse_stop_all", 241, case_body<parse_stop_all>),
    entry("parse_stop_id", 229, case_body<parse_stop_id>),
    entry("reject_unknown_subcommand", 506, case_body<reject_unknown_subcommand>),
};

// The harness starts cases in registry order, and reports list them by name.
static_assert([] {
  // Comparing neighbours is enough, because the order is transitive. The loop starts at 1 so that
  // `i - 1` is valid.
  for (std::size_t i = 1; i < test_registry.size(); ++i) {
    // Requiring strictly less also refuses two equal names. Byte order puts the underscore before
    // lowercase letters, so `parse_send_with_reply_to` comes before `parse_send_without_from`:
    // they first differ at "_" against "o". A name that is a prefix of another, such as
    // `parse_doctor` of `parse_doctor_fix`, comes first.
    if (!(test_registry[i - 1].name < test_registry[i].name)) return false;
  }
  return true;
}(), "registry names must be in ascending byte order");

}  // namespace cli_parse
