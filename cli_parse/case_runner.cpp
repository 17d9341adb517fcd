// The steps of a case, generic over each variant's fields (`visit_fields`): a
// check finds its field by name, so the cases are data and no variant has code
// of its own here.
#include "cli_parse/case_runner.hpp"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "cli_parse/messages.hpp"
#include "zarn/cli/render/render.hpp"

namespace cli_parse {

namespace {

// What one check found.
struct Verdict {
  // Fails means the parsed value disagrees with the row, while Defect means the row itself cannot
  // be evaluated against the field. Both end a running case, but `find_table_defect` reports
  // Defect alone.
  enum class Kind : std::uint8_t { Holds, Fails, Defect };
  Kind kind = Kind::Holds;
  std::string message;  // the failure text, or what is wrong with the check
};

// False for any type but a `std::optional`, which the specialization below picks out.
// `expected_as` uses it to accept `absent` for every optional field type in one place.
template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

// The expected value in the type of the field it is compared with, or nothing
// when the two do not fit (an expected number for a text field, say).
template <class Field>
std::optional<Field> expected_as(const Expected& expected) {
  using std::is_same_v;
  const Expected::Value& v = expected.value;
  // The result has two levels: the outer optional says whether the expectation fits the field, the
  // inner one is the field's value. `std::in_place` builds a filled outer optional around an empty
  // inner one; returning `std::nullopt` here would read as a misfit and turn `absent` into a
  // defect.
  if constexpr (kIsOptional<Field>) {
    if (std::holds_alternative<ExpectedAbsent>(v)) return std::optional<Field>(std::in_place);
  }
  // The branches match the exact field type. A type without a branch, such as bool, reaches the
  // final `std::nullopt`, so an equality check on it is a defect.
  if constexpr (is_same_v<Field, std::string>) {
    if (const auto* e = std::get_if<ExpectedText>(&v)) return Field(e->text);
  } else if constexpr (is_same_v<Field, std::optional<std::string>>) {
    if (const auto* e = std::get_if<ExpectedPresentText>(&v)) {
      return std::optional<Field>(std::in_place, std::string(e->text));
    }
  } else if constexpr (is_same_v<Field, std::optional<std::filesystem::path>>) {
    if (const auto* e = std::get_if<ExpectedPresentText>(&v)) {
      return std::optional<Field>(std::in_place, std::filesystem::path(std::string(e->text)));
    }
  } else if constexpr (is_same_v<Field, std::uint64_t>) {
    if (const auto* e = std::get_if<ExpectedNumber>(&v)) return e->number;
  } else if constexpr (is_same_v<Field, std::uint32_t>) {
    const auto* e = std::get_if<ExpectedNumber>(&v);
    // The range is tested before narrowing. Without it an expected 4294967296 would be cast to 0
    // and match a field holding 0; with it the row is reported as a defect.
    if (e && e->number <= std::numeric_limits<std::uint32_t>::max()) {
      return static_cast<std::uint32_t>(e->number);
    }
  } else if constexpr (is_same_v<Field, std::optional<std::uint64_t>>) {
    if (const auto* e = std::get_if<ExpectedPresentNumber>(&v)) {
      return std::optional<Field>(std::in_place, e->number);
    }
  } else if constexpr (is_same_v<Field, std::vector<std::string>>) {
    // The list is compared as a vector, so both the order and the number of texts count.
    if (const auto* e = std::get_if<ExpectedTexts>(&v)) {
      Field list;
      for (std::string_view text : e->texts) list.emplace_back(text);
      return list;
    }
  }
  return std::nullopt;
}

template <class Field>
Verdict judge_field(std::string_view variant_name, const Field& found, const Check& check) {
  auto defect = [&](std::string_view what) {
    std::string message = "field '";
    message += check.field;
    message += "' of ";
    message += variant_name;
    message += what;
    return Verdict{Verdict::Kind::Defect, std::move(message)};
  };

  if (check.kind == Check::Kind::Equals) {
    const std::optional<Field> expected = expected_as<Field>(check.expected);
    // This tests the outer level only. For `absent` the outer optional is filled, so the
    // comparison below runs against an empty field value.
    if (!expected) return defect(" cannot hold the expected value");
    if (found == *expected) return {};
    return {Verdict::Kind::Fails, equality_message(zarn::cli::render_field(found), zarn::cli::render_field(*expected))};
  }

  // The branch has to be `if constexpr`, because this template is also instantiated for text and
  // list fields, where comparing `found` with a bool would not compile. As an example,
  // `is_clear("all")` on a field that is true gives `must_be_set` false, a mismatch, and the text
  // "assertion failed: !all".
  if constexpr (std::is_same_v<Field, bool>) {
    const bool must_be_set = check.kind == Check::Kind::IsSet;
    if (found == must_be_set) return {};
    std::string condition = must_be_set ? "" : "!";
    condition += check.field;
    return {Verdict::Kind::Fails, condition_message(condition)};
  } else {
    return defect(" is not a flag");
  }
}

template <class Variant>
Verdict judge(const Variant& value, const Check& check) {
  std::optional<Verdict> verdict;
  // Fields differ in type, so the lambda is generic and `judge_field` must compile for each field
  // type a variant can hand it. A verdict still empty after the walk means no field had the name,
  // which is a defect of the row.
  zarn::cli::visit_fields(value, [&](std::string_view field, const auto& found) {
    if (field == check.field) verdict = judge_field(Variant::name, found, check);
  });
  if (verdict) return *std::move(verdict);
  std::string message(Variant::name);
  message += " has no field '";
  message += check.field;
  message += "'";
  return {Verdict::Kind::Defect, std::move(message)};
}

// Works for both `Commands` and `LiveCommands`, as each keeps its alternatives in `value`. `judge`
// is instantiated for every alternative, so each one needs a `name` and support in `visit_fields`.
template <class Union>
Verdict judge_any(const Union& value, const Check& check) {
  return std::visit([&](const auto& variant) { return judge(variant, check); }, value.value);
}

// The value whose fields a case checks: the command itself, or the live
// command inside a `Live` value. The caller has matched the tags already.
template <class Visitor>
decltype(auto) with_checked_value(const zarn::cli::Commands& command, const VariantExpectation& e,
                                  Visitor&& visit) {
  // Both returns must have the same type for `decltype(auto)` to be deduced.
  if (e.live_tag == VariantExpectation::kNoLiveTag) return visit(command);
  return visit(std::get<zarn::cli::Commands::Live>(command.value).command);
}

bool has_expected_variant(const zarn::cli::Commands& command, const VariantExpectation& e) {
  // The outer tag is compared first because the `std::get` below throws on a command that is not
  // `Live`. `expect` pairs a live tag with the tag of `Live`, so passing this line means the
  // nested command is there.
  if (command.tag() != e.command_tag) return false;
  if (e.live_tag == VariantExpectation::kNoLiveTag) return true;
  return std::get<zarn::cli::Commands::Live>(command.value).command.tag() == e.live_tag;
}

// The command of a successful parse; fails at `where` when the parse failed or
// named no command.
const zarn::cli::Commands& command_of(const zarn::cmdline::Result<zarn::cli::Cli>& parsed,
                                zarn::harness::SourceLocation where) {
  // The error test comes before `value()` is read, and both tests rely on `fail` raising instead
  // of returning. The reference handed back is to the command inside `parsed`, which has to
  // outlive its use.
  if (!parsed.ok()) zarn::harness::fail(parse_error_message(parsed.error()), where);
  const std::optional<zarn::cli::Commands>& command = parsed.value().command;
  if (!command) zarn::harness::fail(missing_command_message(), where);
  return *command;
}

}  // namespace

void check_case(const CommandCase& c, const zarn::cmdline::Result<zarn::cli::Cli>& parsed) {
  const VariantExpectation& e = c.expect;
  const zarn::cli::Commands& command = command_of(parsed, e.where);
  if (!has_expected_variant(command, e)) {
    zarn::harness::fail(variant_mismatch_message(e.mismatch_prefix, command), e.where);
  }
  for (const Check& check : c.checks) {
    // The tags were matched above, so the nested access for a live case finds its `Live` value.
    Verdict verdict =
        with_checked_value(command, e, [&](const auto& value) { return judge_any(value, check); });
    switch (verdict.kind) {
      case Verdict::Kind::Holds:
        break;
      case Verdict::Kind::Fails:
        // No `break` is needed after either call, since `fail` leaves by raising a `Failure`.
        zarn::harness::fail(std::move(verdict.message), check.where);
      case Verdict::Kind::Defect:
        zarn::harness::fail("case table defect: " + verdict.message, check.where);
    }
  }
}

void check_case(const ConditionCase& c, const zarn::cmdline::Result<zarn::cli::Cli>& parsed) {
  // Called only for its two failures; the returned command is dropped because the condition looks
  // at the whole `Cli`.
  command_of(parsed, c.condition.where);
  if (!c.condition.holds(parsed.value())) {
    zarn::harness::fail(condition_message(c.condition.text), c.condition.where);
  }
}

void check_case(const RejectionCase& c, const zarn::cmdline::Result<zarn::cli::Cli>& parsed) {
  if (parsed.ok()) {
    zarn::harness::fail(std::string(c.if_accepted.message_if_accepted), c.if_accepted.where);
  }
}

std::string find_table_defect(const CommandCase& c) {
  const VariantExpectation& e = c.expect;
  // A default-made expectation has a null `blank`, so this test must precede the call.
  if (e.blank == nullptr) return "the case names no expected variant";
  const zarn::cli::Commands blank = e.blank();
  if (!has_expected_variant(blank, e)) return "the expected tags do not match the variant";
  for (const Check& check : c.checks) {
    Verdict verdict =
        with_checked_value(blank, e, [&](const auto& value) { return judge_any(value, check); });
    // Fails is ignored on purpose: a blank text field differs from "waffle", yet the row is well
    // formed. Defects depend on the field's name and type and on the expected value, not on what
    // the field holds, so a blank value reveals them.
    if (verdict.kind == Verdict::Kind::Defect) return verdict.message;
  }
  return {};
}

zarn::cmdline::Result<zarn::cli::Cli> parse_args(const Args& args) {
  // The span covers only the filled items. Passing all eight slots would add empty arguments to a
  // shorter command line.
  return zarn::cli::parse_cli(std::span<const std::string_view>(args.begin(), args.size()));
}

}  // namespace cli_parse
