// Extracting the chosen subcommand into an optional union, which makes the
// named command in the optional's own storage: the same value as extracting
// into a union made beforehand, for each shape a union may take (a plain
// variant, an aggregate holding one as `value`, and a struct with a
// constructor of its own), and the same refusals.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "zarn/cmdline/declaration.hpp"
#include "zarn/cmdline/extract.hpp"
#include "zarn/cmdline/match_words.hpp"
#include "zarn/cmdline/typed_tree.hpp"
#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"

namespace {

namespace cmdline = zarn::cmdline;

struct Fetch {
  static constexpr std::string_view name = "Fetch";
  std::string url;
  bool quiet = false;
  static constexpr auto declare() {
    return cmdline::command<Fetch>("fetch").fields(cmdline::positional(&Fetch::url, "url"),
                                                   cmdline::flag(&Fetch::quiet, "quiet").long_name("quiet"));
  }
};

struct Wait {
  static constexpr std::string_view name = "Wait";
  std::uint64_t seconds = 7;
  static constexpr auto declare() {
    return cmdline::command<Wait>("wait").fields(
        cmdline::option(&Wait::seconds, "seconds").long_name("seconds").default_value("3"));
  }
};

using Plain = std::variant<Fetch, Wait>;

struct Aggregate {
  using Variant = std::variant<Fetch, Wait>;
  Variant value;
};

// Not an aggregate: made by its constructor, then given its command.
class Constructed {
 public:
  using Variant = std::variant<Fetch, Wait>;
  Constructed() : made_by_constructor(true) {}
  Variant value;
  bool made_by_constructor = false;
};

template <class Union>
struct Tool {
  static constexpr std::string_view name = "Tool";
  Union command;
  static constexpr auto declare() {
    return cmdline::command<Tool>("tool").fields(cmdline::subcommands(&Tool::command, "command"));
  }
};

template <class Union>
cmdline::Result<cmdline::Matches> matched(std::span<const std::string_view> words) {
  return cmdline::match_words(cmdline::tree_of<Tool<Union>>(), words);
}

const typename Aggregate::Variant& variant_of(const Aggregate& u) { return u.value; }
const typename Constructed::Variant& variant_of(const Constructed& u) { return u.value; }
const Plain& variant_of(const Plain& u) { return u; }

// Each command line into an empty optional and into one that already holds
// the other command, against extraction into a union made first.
template <class Union>
void check_shape(std::string_view shape) {
  HARNESS_INFO(shape);
  constexpr std::string_view fetch[] = {"fetch", "https://example.test/a", "--quiet"};
  constexpr std::string_view wait[] = {"wait"};
  using Words = std::span<const std::string_view>;
  for (const Words words : {Words(fetch), Words(wait)}) {
    HARNESS_CAPTURE(words[0]);
    for (const bool filled_before : {false, true}) {
      HARNESS_CAPTURE(filled_before);
      cmdline::Result<cmdline::Matches> into_optional = matched<Union>(words);
      cmdline::Result<cmdline::Matches> into_union = matched<Union>(words);
      HARNESS_REQUIRE(into_optional.ok());
      HARNESS_REQUIRE(into_union.ok());
      std::optional<Union> out;
      if (filled_before) out.emplace();
      Union expected{};
      HARNESS_CHECK(!cmdline::extract_union_into(into_optional.value(), out));
      HARNESS_CHECK(!cmdline::extract_union_into(into_union.value(), expected));
      HARNESS_REQUIRE(out.has_value());
      const auto& got = variant_of(*out);
      HARNESS_CHECK(got.index() == variant_of(expected).index());
      if (const Fetch* f = std::get_if<Fetch>(&got)) {
        HARNESS_CHECK(f->url == "https://example.test/a");
        HARNESS_CHECK(f->quiet);
      }
      if (const Wait* w = std::get_if<Wait>(&got)) HARNESS_CHECK(w->seconds == 3u);
      if constexpr (std::is_same_v<Union, Constructed>) HARNESS_CHECK(out->made_by_constructor);
    }
  }
}

}  // namespace

HARNESS_CASE(an_optional_union_gets_the_command_named_whatever_its_shape) {
  check_shape<Plain>("a plain variant");
  check_shape<Aggregate>("an aggregate holding the variant");
  check_shape<Constructed>("a struct with a constructor");
}

HARNESS_CASE(an_optional_union_is_refused_as_a_union_is) {
  cmdline::Matches none;
  std::optional<Plain> out;
  const std::optional<cmdline::ParseError> missing = cmdline::extract_union_into(none, out);
  HARNESS_REQUIRE(missing.has_value());
  HARNESS_CHECK(missing->message() == "a subcommand is required but one was not provided");
  HARNESS_CHECK(!out.has_value());
}
