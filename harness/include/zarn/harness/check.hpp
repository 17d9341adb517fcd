// Checks for cases.
//
//   HARNESS_CHECK(total == 4);        // records a failure, the case goes on
//   HARNESS_REQUIRE(parsed.has_value());  // ends the case at once
//
// Both take a comparison (==, !=, <, <=, >, >=) or a plain boolean; on failure
// they show the expression and the values of both operands, through
// `harness::text_of` (harness/text.hpp). A case whose CHECKs failed fails when
// it ends, with every failed check listed, so a loop over a table shows all
// bad rows. A passing check formats nothing and allocates nothing.
//
//   HARNESS_CHECK_THROWS_AS(parse("x"), ParseError);            // the type
//   HARNESS_CHECK_THROWS_AS(parse("x"), ParseError, "bad word"); // and its what()
//   HARNESS_CHECK_CONTAINS(message, "expected");
//   HARNESS_CHECK_NEAR(ratio, 0.5, 1e-9);
//
// The older `harness::check` and `harness::check_eq` raise a failure at once.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "zarn/harness/failure.hpp"
#include "zarn/harness/source_location.hpp"
#include "zarn/harness/text.hpp"

namespace harness {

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

void check_contains(Strength strength, std::string_view text, std::string_view part,
                    const char* expression, SourceLocation where);
void check_near(Strength strength, long double a, long double b, long double tolerance,
                const char* expression, SourceLocation where);
void check_threw(Strength strength, const char* expression, const char* type,
                 const char* what_was_thrown, std::string_view expected_text,
                 std::string_view actual_text, SourceLocation where);

template <class E>
std::string_view what_of(const E& error) {
  if constexpr (requires { error.what(); }) {
    return error.what();
  } else {
    return {};
  }
}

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
  fail(std::move(message), where);
}

}  // namespace harness

#define HARNESS_DETAIL_HERE (::harness::SourceLocation{__FILE__, __LINE__, 0})

// The decomposition reads `a == b` as `(Decomposer{site} <= a) == b` on
// purpose; the compilers' hint to add parentheses does not apply.
#define HARNESS_DETAIL_LINE_TEXT(line) HARNESS_DETAIL_LINE_TEXT_OF(line)
#define HARNESS_DETAIL_LINE_TEXT_OF(line) #line
#define HARNESS_DETAIL_DECOMPOSE(strength, ...)                                             \
  do {                                                                                      \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wparentheses\"")     \
    (::harness::detail::Decomposer{strength #__VA_ARGS__ "\0" __FILE__ "\0"                 \
                                   HARNESS_DETAIL_LINE_TEXT(__LINE__)} <= __VA_ARGS__)      \
        .finish();                                                                          \
    _Pragma("GCC diagnostic pop")                                                           \
  } while (false)

// Records a failure when the expression does not hold; the case goes on.
#define HARNESS_CHECK(...) HARNESS_DETAIL_DECOMPOSE("C", __VA_ARGS__)
// Ends the case at once when the expression does not hold.
#define HARNESS_REQUIRE(...) HARNESS_DETAIL_DECOMPOSE("R", __VA_ARGS__)

// `text` contains `part` (anything that converts to std::string_view).
#define HARNESS_CHECK_CONTAINS(text, part)                                                    \
  ::harness::detail::check_contains(::harness::detail::Strength::Check, (text), (part),      \
                                    #text " contains " #part, HARNESS_DETAIL_HERE)

// |a - b| <= tolerance.
#define HARNESS_CHECK_NEAR(a, b, tolerance)                                                   \
  ::harness::detail::check_near(::harness::detail::Strength::Check, (a), (b), (tolerance),   \
                                #a " near " #b, HARNESS_DETAIL_HERE)

// `expression` throws a `Type`; with a third argument, its what() must contain
// that text.
#define HARNESS_CHECK_THROWS_AS(expression, Type, ...)                                        \
  do {                                                                                        \
    const char* harness_thrown = "nothing";                                                   \
    std::string harness_what;                                                                 \
    try {                                                                                     \
      static_cast<void>(expression);                                                          \
    } catch (const Type& harness_error) {                                                     \
      harness_thrown = nullptr;                                                               \
      harness_what = ::harness::detail::what_of(harness_error);                               \
    } catch (...) {                                                                           \
      harness_thrown = "another type";                                                        \
    }                                                                                         \
    ::harness::detail::check_threw(::harness::detail::Strength::Check, #expression, #Type,    \
                                   harness_thrown, std::string_view(__VA_ARGS__ ""),          \
                                   harness_what, HARNESS_DETAIL_HERE);                        \
  } while (false)
