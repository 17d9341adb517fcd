// Checks for cases.
//
//   HARNESS_CHECK(total == 4);        // records a failure, the case goes on
//   HARNESS_REQUIRE(parsed.has_value());  // ends the case at once
//
// Both take a comparison (==, !=, <, <=, >, >=) or a plain boolean; on failure
// they show the expression and the values of both operands, through
// `zarn::harness::text_of` (harness/text.hpp). A case whose CHECKs failed fails when
// it ends, with every failed check listed, so a loop over a table shows all
// bad rows. A passing check formats nothing and allocates nothing. Two texts
// that differ under ==, when either has a line break or is longer than a line,
// also show a line diff (zarn/harness/detail/line_diff.hpp); so does check_eq.
//
//   HARNESS_CHECK_THROWS_AS(parse("x"), ParseError);            // the type
//   HARNESS_CHECK_THROWS_AS(parse("x"), ParseError, "bad word"); // and its what()
//   HARNESS_CHECK_NOTHROW(parse("--help"));
//   HARNESS_CHECK_CONTAINS(message, "expected");
//   HARNESS_CHECK_NEAR(ratio, 0.5, 1e-9);
//
// Each has a HARNESS_REQUIRE_ form that ends the case. Failures carry the
// context of HARNESS_INFO and HARNESS_CAPTURE (harness/context.hpp).
//
// The older `zarn::harness::check` and `zarn::harness::check_eq` raise a failure at once.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "zarn/harness/context.hpp"
#include "zarn/harness/detail/line_diff.hpp"
#include "zarn/harness/failure.hpp"
#include "zarn/harness/source_location.hpp"
#include "zarn/harness/text.hpp"

namespace zarn::harness {

namespace detail {

enum class Strength : unsigned char { Check, Require };

// What a check says of itself, fixed when it is compiled: the macro packs it
// into one string literal, so that the code at the check hands over a single
// address and the compiler has no object to lay out for it. The literal is
// the strength ('C' or 'R') followed by the expression, the file and the
// line, with a NUL after each of the first two.
using PackedSite = const char*;

// Records (Check) or raises (Require) a failed check whose message is the
// site's macro and expression, then `values`. A Check outside a case's own
// thread raises as well, since nothing would look at the record.
void check_failed(PackedSite site, std::string values);

enum class Relation : unsigned char { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

constexpr const char* relation_text(Relation relation) {
  constexpr const char* texts[] = {"==", "!=", "<", "<=", ">", ">="};
  return texts[static_cast<unsigned char>(relation)];
}

// Scalars are held by value, so a passing check keeps them in registers and
// the compiler has little to untangle; anything else by reference.
template <class T>
using Held = std::conditional_t<std::is_scalar_v<T>, std::remove_cv_t<T>, const T&>;

template <class T>
concept TextLike = std::is_convertible_v<const T&, std::string_view>;

// Text for a line diff; a null character pointer reads as no text.
template <class T>
std::string_view text_view(const T& value) {
  if constexpr (std::is_pointer_v<T>) {
    if (value == nullptr) return {};
  }
  return std::string_view(value);
}

// The failure paths are made once per operand types and never inlined into a
// check, so that a file of many checks compiles about as fast as plain code.
template <Relation relation, class L, class R>
[[gnu::noinline, gnu::cold]] void comparison_failed(Held<L> left, Held<R> right,
                                                    PackedSite site) {
  std::string values = text_of(left);
  values += ' ';
  values += relation_text(relation);
  values += ' ';
  values += text_of(right);
  // Two texts that are not equal: long or multi-line ones get a line diff.
  if constexpr (relation == Relation::Equal && TextLike<L> && TextLike<R>) {
    values += line_diff(text_view(left), text_view(right), "left", "right");
  }
  check_failed(site, std::move(values));
}

template <class L>
[[gnu::noinline, gnu::cold]] void value_failed(Held<L> value, PackedSite site) {
  check_failed(site, text_of(value));
}

// What a comparison leaves: it has been judged already.
struct Judged {
  void finish() && {}
};

// Comparing operands of mixed signedness is the user's call; warnings about it
// would point into this header rather than at the check.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif

// The left operand of a check, caught by the Decomposer. A comparison with
// the right operand is judged on the spot; a lone operand is judged as a
// boolean by finish().
template <class L>
struct Operand {
  Held<L> value;
  PackedSite site;

  template <class R>
  Judged operator==(const R& right) && {
    if (!static_cast<bool>(value == right)) comparison_failed<Relation::Equal, L, R>(value, right, site);
    return {};
  }
  template <class R>
  Judged operator!=(const R& right) && {
    if (!static_cast<bool>(value != right)) comparison_failed<Relation::NotEqual, L, R>(value, right, site);
    return {};
  }
  template <class R>
  Judged operator<(const R& right) && {
    if (!static_cast<bool>(value < right)) comparison_failed<Relation::Less, L, R>(value, right, site);
    return {};
  }
  template <class R>
  Judged operator<=(const R& right) && {
    if (!static_cast<bool>(value <= right)) comparison_failed<Relation::LessEqual, L, R>(value, right, site);
    return {};
  }
  template <class R>
  Judged operator>(const R& right) && {
    if (!static_cast<bool>(value > right)) comparison_failed<Relation::Greater, L, R>(value, right, site);
    return {};
  }
  template <class R>
  Judged operator>=(const R& right) && {
    if (!static_cast<bool>(value >= right)) comparison_failed<Relation::GreaterEqual, L, R>(value, right, site);
    return {};
  }
  template <class R>
  void operator&&(const R&) = delete;  // write a && b in parentheses
  template <class R>
  void operator||(const R&) = delete;  // write a || b in parentheses

  void finish() && {
    if (!static_cast<bool>(value)) value_failed<L>(value, site);
  }
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// `Decomposer{site} <= a == b` binds as `(Decomposer{site} <= a) == b`: the
// left operand is caught first, the comparison then sees both.
struct Decomposer {
  PackedSite site;

  template <class L>
  Operand<L> operator<=(const L& left) && {
    return {left, site};
  }
};

// The special checks' failure paths, out of line. `family` is the macro's
// name after "HARNESS_CHECK_" or "HARNESS_REQUIRE_" ("NEAR", say).
void check_contains(Strength strength, std::string_view text, std::string_view part,
                    const char* expression, SourceLocation where);
void near_failed(Strength strength, const char* expression, const std::string& a,
                 const std::string& b, const std::string& difference,
                 const std::string& tolerance, SourceLocation where);
// `thrown`: what escaped the expression as `thrown_text()` shows it, or an
// empty text when it threw the expected type (then `actual_text` is its
// what()) or, with `threw` false, nothing at all.
void check_threw(Strength strength, const char* expression, const char* type, bool threw,
                 const std::string& thrown, std::string_view expected_text,
                 std::string_view actual_text, SourceLocation where);
void nothrow_failed(Strength strength, const char* expression, const std::string& thrown,
                    SourceLocation where);

// The exception being handled, for a report: its type's readable name, then
// for a std::exception ", what(): \"...\"" and for a failure its message.
// Call only inside a catch block.
std::string thrown_text();

template <class E>
std::string_view what_of(const E& error) {
  if constexpr (requires { error.what(); }) {
    return error.what();
  } else {
    return {};
  }
}

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif

template <class A, class B, class C, class T>
[[gnu::noinline, gnu::cold]] void near_failed_of(Strength strength, const A& a, const B& b,
                                                 const C& difference, const T& tolerance,
                                                 const char* expression, SourceLocation where) {
  near_failed(strength, expression, text_of(a), text_of(b), text_of(difference),
              text_of(tolerance), where);
}

// |a - b| <= tolerance, worked out in the operands' common type, which is also
// the type the difference is shown in; each operand shows in its own type, so
// a float 0.1 reads 0.1. Never near for NaN.
template <class A, class B, class T>
void check_near(Strength strength, const A& a, const B& b, const T& tolerance,
                const char* expression, SourceLocation where) {
  using Common = std::common_type_t<A, B>;
  const Common left = a;
  const Common right = b;
  const Common difference = left < right ? Common(right - left) : Common(left - right);
  if (difference <= tolerance) return;
  near_failed_of(strength, a, b, difference, tolerance, expression, where);
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

}  // namespace detail

// Fails with "check failed: " + what, then ": " + context when context is given.
inline void check(bool condition, std::string_view what, std::string_view context = {},
                  SourceLocation where = SourceLocation::current()) {
  if (condition) return;
  std::string message = "check failed: ";
  message += what;
  if (!context.empty()) {
    message += ": ";
    message += context;
  }
  fail(std::move(message), where);
}

// Fails when !(actual == expected), showing both values and the context (a
// table row's name, say) so that the failing row is obvious.
template <class A, class E>
void check_eq(const A& actual, const E& expected, std::string_view context = {},
              SourceLocation where = SourceLocation::current()) {
  if (actual == expected) return;
  std::string message;
  if (!context.empty()) {
    message += context;
    message += ": ";
  }
  message += "values differ\n  actual: " + text_of(actual) + "\nexpected: " + text_of(expected);
  if constexpr (detail::TextLike<A> && detail::TextLike<E>) {
    message += detail::line_diff(detail::text_view(actual), detail::text_view(expected), "actual", "expected");
  }
  fail(std::move(message), where);
}

}  // namespace zarn::harness


// The decomposition reads `a == b` as `(Decomposer{site} <= a) == b` on
// purpose; the compilers' hint to add parentheses does not apply.
#define HARNESS_DETAIL_LINE_TEXT(line) HARNESS_DETAIL_LINE_TEXT_OF(line)
#define HARNESS_DETAIL_LINE_TEXT_OF(line) #line
#define HARNESS_DETAIL_DECOMPOSE(strength, ...)                                             \
  do {                                                                                      \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wparentheses\"")     \
    (::zarn::harness::detail::Decomposer{strength #__VA_ARGS__ "\0" __FILE__ "\0"                 \
                                   HARNESS_DETAIL_LINE_TEXT(__LINE__)} <= __VA_ARGS__)      \
        .finish();                                                                          \
    _Pragma("GCC diagnostic pop")                                                           \
  } while (false)

// Records a failure when the expression does not hold; the case goes on.
#define HARNESS_CHECK(...) HARNESS_DETAIL_DECOMPOSE("C", __VA_ARGS__)
// Ends the case at once when the expression does not hold.
#define HARNESS_REQUIRE(...) HARNESS_DETAIL_DECOMPOSE("R", __VA_ARGS__)

#define HARNESS_DETAIL_CHECK_STRENGTH ::zarn::harness::detail::Strength::Check
#define HARNESS_DETAIL_REQUIRE_STRENGTH ::zarn::harness::detail::Strength::Require

// `text` contains `part` (anything that converts to std::string_view).
#define HARNESS_CHECK_CONTAINS(text, part) HARNESS_DETAIL_CONTAINS(HARNESS_DETAIL_CHECK_STRENGTH, text, part)
#define HARNESS_REQUIRE_CONTAINS(text, part) HARNESS_DETAIL_CONTAINS(HARNESS_DETAIL_REQUIRE_STRENGTH, text, part)
#define HARNESS_DETAIL_CONTAINS(strength, text, part)                                         \
  ::zarn::harness::detail::check_contains(strength, (text), (part), #text " contains " #part,      \
                                    HARNESS_DETAIL_HERE)

// |a - b| <= tolerance, for numbers or anything with - and <= (durations).
#define HARNESS_CHECK_NEAR(a, b, tolerance) HARNESS_DETAIL_NEAR(HARNESS_DETAIL_CHECK_STRENGTH, a, b, tolerance)
#define HARNESS_REQUIRE_NEAR(a, b, tolerance) HARNESS_DETAIL_NEAR(HARNESS_DETAIL_REQUIRE_STRENGTH, a, b, tolerance)
#define HARNESS_DETAIL_NEAR(strength, a, b, tolerance)                                        \
  ::zarn::harness::detail::check_near(strength, (a), (b), (tolerance), #a " near " #b,             \
                                HARNESS_DETAIL_HERE)

// `expression` throws a `Type`; with a third argument, its what() must contain
// that text. Another type shows with its name and what().
#define HARNESS_CHECK_THROWS_AS(expression, Type, ...)                                        \
  HARNESS_DETAIL_THROWS_AS(HARNESS_DETAIL_CHECK_STRENGTH, expression, Type, __VA_ARGS__)
#define HARNESS_REQUIRE_THROWS_AS(expression, Type, ...)                                      \
  HARNESS_DETAIL_THROWS_AS(HARNESS_DETAIL_REQUIRE_STRENGTH, expression, Type, __VA_ARGS__)
#define HARNESS_DETAIL_THROWS_AS(strength, expression, Type, ...)                             \
  do {                                                                                        \
    bool harness_threw = false;                                                               \
    std::string harness_thrown;                                                               \
    std::string harness_what;                                                                 \
    try {                                                                                     \
      static_cast<void>(expression);                                                          \
    } catch (const Type& harness_error) {                                                     \
      harness_threw = true;                                                                   \
      harness_what = ::zarn::harness::detail::what_of(harness_error);                               \
    } catch (...) {                                                                           \
      harness_threw = true;                                                                   \
      harness_thrown = ::zarn::harness::detail::thrown_text();                                      \
    }                                                                                         \
    ::zarn::harness::detail::check_threw(strength, #expression, #Type, harness_threw,               \
                                   harness_thrown, std::string_view(__VA_ARGS__ ""),          \
                                   harness_what, HARNESS_DETAIL_HERE);                        \
  } while (false)

// `expression` throws nothing; what escaped shows with its type and what().
#define HARNESS_CHECK_NOTHROW(expression) HARNESS_DETAIL_NOTHROW(HARNESS_DETAIL_CHECK_STRENGTH, expression)
#define HARNESS_REQUIRE_NOTHROW(expression) HARNESS_DETAIL_NOTHROW(HARNESS_DETAIL_REQUIRE_STRENGTH, expression)
#define HARNESS_DETAIL_NOTHROW(strength, expression)                                          \
  do {                                                                                        \
    try {                                                                                     \
      static_cast<void>(expression);                                                          \
    } catch (...) {                                                                           \
      ::zarn::harness::detail::nothrow_failed(strength, #expression, ::zarn::harness::detail::thrown_text(), \
                                        HARNESS_DETAIL_HERE);                                 \
    }                                                                                         \
  } while (false)
