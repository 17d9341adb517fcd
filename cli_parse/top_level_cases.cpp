// Cases for the top-level commands other than `live`: the defaults of `setup`
// and `poll`, the `deliver` and `ask` aliases, the absent and present forms of
// optional values, and the flags.
#include "cli_parse/cases.hpp"

namespace cli_parse::cases {

using zarn::cli::Commands;

// No mode word is given, so the expected "listen" has to come from the command's default.
constexpr CommandCase parse_setup{
    .args = {"zarn", "setup", "testid"},
    .expect = expect<Commands::Setup>("expected Setup, got "),
    .checks = {equals("id", "testid"), equals("mode", "listen")},
};

// "wait" differs from the default "listen", so a parser that dropped the third word would fail
// here.
constexpr CommandCase parse_setup_with_mode{
    .args = {"zarn", "setup", "testid", "wait"},
    .expect = expect<Commands::Setup>("expected Setup, got "),
    .checks = {equals("id", "testid"), equals("mode", "wait")},
};

// Only the id is typed: the mode falls back to "listen", the three flags stay clear, and the
// timeout is compared as the number 500, not as text.
constexpr CommandCase parse_poll_minimal{
    .args = {"zarn", "poll", "myid"},
    .expect = expect<Commands::Poll>("expected Poll, got "),
    .checks = {equals("id", "myid"), equals("mode", "listen"), is_clear("setup"),
               is_clear("live"), is_clear("psyche"), equals("timeout", 500)},
};

// The typed "listen" equals the default, so this case shows that the word is accepted there, not
// that it overrides anything; the three flags are what change against the minimal case. No word
// sets the timeout, so it stays 500.
constexpr CommandCase parse_poll_all_flags{
    .args = {"zarn", "poll", "myid", "listen", "--setup", "--live", "--psyche"},
    .expect = expect<Commands::Poll>("expected Poll, got "),
    .checks = {equals("id", "myid"), equals("mode", "listen"), is_set("setup"), is_set("live"),
               is_set("psyche"), equals("timeout", 500)},
};

// The value is a word of its own after the option, and its inner hyphens must survive as typed.
// The option is spelled with a hyphen, the checked field with an underscore.
constexpr CommandCase parse_poll_session_id{
    .args = {"zarn", "poll", "myid", "--session-id", "abc-123-uuid"},
    .expect = expect<Commands::Poll>("expected Poll, got "),
    .checks = {equals("id", "myid"), equals("session_id", present("abc-123-uuid"))},
};

// The bare command must leave the flag clear; the next case is its counterpart.
constexpr CommandCase parse_doctor{
    .args = {"zarn", "doctor"},
    .expect = expect<Commands::Doctor>("expected Doctor, got "),
    .checks = {is_clear("fix")},
};

constexpr CommandCase parse_doctor_fix{
    .args = {"zarn", "doctor", "--fix"},
    .expect = expect<Commands::Doctor>("expected Doctor, got "),
    .checks = {is_set("fix")},
};

// The sender is optional, so it is compared through present(), while the required target is
// compared as plain text. The words "target" and "from" are values here that happen to equal the
// field names.
constexpr CommandCase parse_send{
    .args = {"zarn", "send", "target", "from"},
    .expect = expect<Commands::Send>("expected Send, got "),
    .checks = {equals("target", "target"), equals("from", present("from")),
               equals("reply_to", absent), is_clear("deferred")},
};

// Leaving out the second positional must give an absent sender, not an empty one and not a parse
// failure.
constexpr CommandCase parse_send_without_from{
    .args = {"zarn", "send", "target"},
    .expect = expect<Commands::Send>("expected Send, got "),
    .checks = {equals("target", "target"), equals("from", absent), equals("reply_to", absent),
               is_clear("deferred")},
};

// "myid" has to go to the option as its value. If --reply-to were read as a plain flag, the word
// would become the second positional, and the check that "from" is absent would catch it.
constexpr CommandCase parse_send_with_reply_to{
    .args = {"zarn", "send", "target", "--reply-to", "myid"},
    .expect = expect<Commands::Send>("expected Send with --reply-to, got "),
    .checks = {equals("target", "target"), equals("from", absent),
               equals("reply_to", present("myid")), is_clear("deferred")},
};

// The flag comes after both positionals and takes no value, so the sender must still be "from" and
// reply_to stay absent.
constexpr CommandCase parse_send_deferred{
    .args = {"zarn", "send", "target", "from", "--deferred"},
    .expect = expect<Commands::Send>("expected Send with --deferred, got "),
    .checks = {equals("target", "target"), equals("from", present("from")),
               equals("reply_to", absent), is_set("deferred")},
};

// The alias must produce the same command type as `send`, so the checks repeat those of
// parse_send; only the typed word and the failure message differ.
constexpr CommandCase parse_deliver_alias{
    .args = {"zarn", "deliver", "target", "from"},
    .expect = expect<Commands::Send>("expected Send (via deliver alias), got "),
    .checks = {equals("target", "target"), equals("from", present("from")),
               equals("reply_to", absent), is_clear("deferred")},
};

constexpr CommandCase parse_ring{
    .args = {"zarn", "ring", "target", "from"},
    .expect = expect<Commands::Ring>("expected Ring, got "),
    .checks = {equals("target", "target"), equals("from", present("from"))},
};

// As with `send`, the sender may be left out and is then absent.
constexpr CommandCase parse_ring_without_from{
    .args = {"zarn", "ring", "target"},
    .expect = expect<Commands::Ring>("expected Ring, got "),
    .checks = {equals("target", "target"), equals("from", absent)},
};

// `ask` has no command type of its own: it must parse to Ring with the same fields as parse_ring.
constexpr CommandCase parse_ask_alias{
    .args = {"zarn", "ask", "target", "from"},
    .expect = expect<Commands::Ring>("expected Ring (via ask alias), got "),
    .checks = {equals("target", "target"), equals("from", present("from"))},
};

// The word still parses to a command of its own, Reply, and not to Send. The second positional is
// optional, hence present(), while the sender is plain text.
constexpr CommandCase parse_reply_deprecated{
    .args = {"zarn", "reply", "sender", "myid"},
    .expect = expect<Commands::Reply>("expected Reply (deprecated), got "),
    .checks = {equals("sender", "sender"), equals("my_id", present("myid"))},
};

// The whole command is compared by equality, so this checks both that the word gives List and that
// online is false when no flag is typed.
constexpr ConditionCase parse_list{
    .args = {"zarn", "list"},
    .condition = CLI_PARSE_CONDITION(cli.command == Commands{Commands::List{.online = false}}),
};

// The id is optional because `stop` can also be called with --all alone; here the id is given and
// the flag must stay clear.
constexpr CommandCase parse_stop_id{
    .args = {"zarn", "stop", "myid"},
    .expect = expect<Commands::Stop>("expected Stop, got "),
    .checks = {equals("id", present("myid")), is_clear("all")},
};

// The reverse of the case above: the flag alone is enough, and the id must be absent.
constexpr CommandCase parse_stop_all{
    .args = {"zarn", "stop", "--all"},
    .expect = expect<Commands::Stop>("expected Stop, got "),
    .checks = {equals("id", absent), is_set("all")},
};

// The session id is an optional positional here, not an option as it is for `poll`.
constexpr CommandCase parse_cleanup_session{
    .args = {"zarn", "cleanup-session"},
    .expect = expect<Commands::CleanupSession>("expected CleanupSession, got "),
    .checks = {equals("session_id", absent)},
};

constexpr CommandCase parse_cleanup_session_with_id{
    .args = {"zarn", "cleanup-session", "sess123"},
    .expect = expect<Commands::CleanupSession>("expected CleanupSession, got "),
    .checks = {equals("session_id", present("sess123"))},
};

// GsdSetup is built with no values, so comparing whole commands is enough and no field checks are
// needed.
constexpr ConditionCase parse_gsd_setup{
    .args = {"zarn", "gsd-setup"},
    .condition = CLI_PARSE_CONDITION(cli.command == Commands{Commands::GsdSetup{}}),
};

constexpr CommandCase parse_reboot{
    .args = {"zarn", "reboot", "myid"},
    .expect = expect<Commands::Reboot>("expected Reboot, got "),
    .checks = {equals("id", present("myid"))},
};

// The command must parse without its id and report it as absent, so the choice of a default is not
// made by the parser.
constexpr CommandCase parse_reboot_without_id{
    .args = {"zarn", "reboot"},
    .expect = expect<Commands::Reboot>("expected Reboot, got "),
    .checks = {equals("id", absent)},
};

// The second positional is optional text, not a flag, so leaving it out is checked with absent and
// not with is_clear.
constexpr CommandCase parse_stash{
    .args = {"zarn", "stash", "myid"},
    .expect = expect<Commands::Stash>("expected Stash, got "),
    .checks = {equals("id", "myid"), equals("has_psyche", absent)},
};

// The fourth word is the literal has_psyche, taken as the second positional.
constexpr CommandCase parse_stash_with_psyche{
    .args = {"zarn", "stash", "myid", "has_psyche"},
    .expect = expect<Commands::Stash>("expected Stash, got "),
    .checks = {equals("id", "myid"), equals("has_psyche", present("has_psyche"))},
};

constexpr ConditionCase parse_session_resume{
    .args = {"zarn", "session-resume"},
    .condition = CLI_PARSE_CONDITION(cli.command == Commands{Commands::SessionResume{}}),
};

}  // namespace cli_parse::cases
