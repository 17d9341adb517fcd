// Matchers: checks that say what they expect in words.
//
//   using namespace zarn::harness::matchers;
//   HARNESS_CHECK_THAT(name, starts_with("tmp_"));
//   HARNESS_CHECK_THAT(words, all_of(size_is(3), each(not_(is_empty()))));
//   HARNESS_REQUIRE_THAT(ratio, near(0.5, 1e-9));
//
// A failure shows what was expected (the matcher's description) and what was
// found (the value as `zarn::harness::text_of` shows it):
//
//   HARNESS_CHECK_THAT(name, starts_with("tmp_")) failed
//     expected: starts with "tmp_"
//     found: "var_3"
//
// A matcher of one's own is a struct with two members, how it matches and how
// it describes itself (a phrase that follows "the value ..."):
//
//   struct IsEven {
//     bool matches(int n) const { return n % 2 == 0; }
//     std::string describe() const { return "is even"; }
//   };
//   HARNESS_CHECK_THAT(count, IsEven{});
//
// Wherever a matcher takes another (each, contains, elements_are, all_of,
// ...), a plain value stands for `equals(value)`. Text matchers keep a view of
// their text, as the checks do of their operands: write them inside the check.
// A passing check formats nothing and allocates nothing, except that a regular
// expression is compiled on every check.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "zarn/harness/check.hpp"
#include "zarn/harness/source_location.hpp"
#include "zarn/harness/text.hpp"

namespace zarn::harness {

// What every matcher has: a description. Whether it can match a given type is
// known only where it is used.
template <class M>
concept MatcherLike = requires(const M& matcher) {
  { matcher.describe() } -> std::convertible_to<std::string>;
};

namespace detail {

// Out of line: the failure, and the work a header need not carry.
void that_failed(Strength strength, const char* expression, std::string expected,
                 std::string found, SourceLocation where);
bool regex_matches(std::string_view text, std::string_view pattern);
bool equal_ignoring_case(std::string_view left, std::string_view right);
// "(a) and (b)", "(a) or (b)": the parts' descriptions joined.
std::string joined_descriptions(const std::string* parts, std::size_t count, std::string_view word);

template <class T, class M>
[[gnu::noinline, gnu::cold]] void that_failed_of(Strength strength, const T& value, const M& matcher,
                                                 const char* expression, SourceLocation where) {
  that_failed(strength, expression, std::string(matcher.describe()), text_of(value), where);
}

template <class T, class M>
void check_that(Strength strength, const T& value, const M& matcher, const char* expression,
                SourceLocation where) {
  static_assert(MatcherLike<M>, "the second argument of HARNESS_CHECK_THAT must be a matcher");
  if (static_cast<bool>(matcher.matches(value))) return;
  that_failed_of(strength, value, matcher, expression, where);
}

}  // namespace detail

namespace matchers {

// Comparing numbers of mixed signedness is the user's call, as in HARNESS_CHECK.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif

// Equal to `expected` (text compared as text, not as pointers).
template <class E>
struct Equals {
  E expected;

  template <class T>
  bool matches(const T& value) const {
    if constexpr (detail::TextLike<T> && detail::TextLike<E>) {
      return std::string_view(value) == std::string_view(expected);
    } else {
      return static_cast<bool>(value == expected);
    }
  }
  std::string describe() const { return "equals " + text_of(expected); }
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

template <class E>
Equals<std::decay_t<E>> equals(E&& expected) {
  return {std::forward<E>(expected)};
}

}  // namespace matchers

namespace detail {

// A matcher as given, or a plain value as `equals(value)`.
template <class M>
auto as_matcher(const M& given) {
  if constexpr (MatcherLike<M>) {
    return given;
  } else {
    return matchers::Equals<std::decay_t<const M&>>{given};
  }
}

template <class M>
using MatcherOf = decltype(as_matcher(std::declval<const M&>()));

// What a text matcher keeps: its text and how it judges a value.
struct TextMatcher {
  std::string_view text;
};

template <class Tuple>
std::string listed_descriptions(const Tuple& matchers) {
  std::string text;
  std::apply(
      [&](const auto&... matcher) {
        ((text += text.empty() ? "" : ", ", text += matcher.describe()), ...);
      },
      matchers);
  return text;
}

// Whether `element` matches the matcher at `index` of the tuple.
template <class Tuple, class E, std::size_t... I>
bool element_matches(const Tuple& matchers, std::size_t index, const E& element,
                     std::index_sequence<I...>) {
  bool matched = false;
  ((index == I ? void(matched = static_cast<bool>(std::get<I>(matchers).matches(element))) : void()), ...);
  return matched;
}

}  // namespace detail

namespace matchers {

// Text: anything that converts to std::string_view.
struct StartsWith : detail::TextMatcher {
  bool matches(std::string_view value) const { return value.substr(0, text.size()) == text; }
  std::string describe() const { return "starts with " + detail::quoted(text); }
};
struct EndsWith : detail::TextMatcher {
  bool matches(std::string_view value) const {
    return value.size() >= text.size() && value.substr(value.size() - text.size()) == text;
  }
  std::string describe() const { return "ends with " + detail::quoted(text); }
};
struct HasSubstring : detail::TextMatcher {
  bool matches(std::string_view value) const { return value.find(text) != std::string_view::npos; }
  std::string describe() const { return "contains " + detail::quoted(text); }
};
// Equal when ASCII letters are compared without their case.
struct EqualsIgnoringCase : detail::TextMatcher {
  bool matches(std::string_view value) const {
    return detail::equal_ignoring_case(value, text);
  }
  std::string describe() const {
    return "equals " + detail::quoted(text) + " ignoring case";
  }
};
// The whole value matches the ECMAScript regular expression.
struct MatchesRegex : detail::TextMatcher {
  bool matches(std::string_view value) const {
    return detail::regex_matches(value, text);
  }
  std::string describe() const {
    return "matches the regular expression " + detail::quoted(text);
  }
};

inline StartsWith starts_with(std::string_view text) { return {{text}}; }
inline EndsWith ends_with(std::string_view text) { return {{text}}; }
inline HasSubstring has_substring(std::string_view text) { return {{text}}; }
inline EqualsIgnoringCase equals_ignoring_case(std::string_view text) { return {{text}}; }
inline MatchesRegex matches_regex(std::string_view pattern) { return {{pattern}}; }

// Ranges: anything with std::begin and std::end.
struct IsEmpty {
  template <class R>
  bool matches(const R& range) const {
    return std::begin(range) == std::end(range);
  }
  std::string describe() const { return "is empty"; }
};
inline IsEmpty is_empty() { return {}; }

template <class M>
struct SizeIs {
  M size;

  template <class R>
  bool matches(const R& range) const {
    const auto count = static_cast<std::size_t>(std::distance(std::begin(range), std::end(range)));
    return size.matches(count);
  }
  std::string describe() const {
    if constexpr (std::is_same_v<M, Equals<std::size_t>>) {
      return "has size " + text_of(size.expected);
    } else {
      return "has a size that " + std::string(size.describe());
    }
  }
};
// A plain number, or a matcher of the size.
template <class M>
auto size_is(const M& size) {
  if constexpr (std::is_integral_v<M>) {
    return SizeIs<Equals<std::size_t>>{{static_cast<std::size_t>(size)}};
  } else {
    return SizeIs<detail::MatcherOf<M>>{detail::as_matcher(size)};
  }
}

template <class M>
struct Contains {
  M element;

  template <class R>
  bool matches(const R& range) const {
    for (const auto& value : range) {
      if (element.matches(value)) return true;
    }
    return false;
  }
  std::string describe() const {
    return "contains an element that " + std::string(element.describe());
  }
};
template <class M>
Contains<detail::MatcherOf<M>> contains(const M& element) {
  return {detail::as_matcher(element)};
}

template <class M>
struct Each {
  M element;

  template <class R>
  bool matches(const R& range) const {
    for (const auto& value : range) {
      if (!element.matches(value)) return false;
    }
    return true;
  }
  std::string describe() const { return "each element " + std::string(element.describe()); }
};
template <class M>
Each<detail::MatcherOf<M>> each(const M& element) {
  return {detail::as_matcher(element)};
}

// Exactly these elements, in this order.
template <class... M>
struct ElementsAre {
  std::tuple<M...> elements;

  template <class R>
  bool matches(const R& range) const {
    std::size_t index = 0;
    for (const auto& value : range) {
      if (index == sizeof...(M)) return false;
      if (!detail::element_matches(elements, index, value, std::index_sequence_for<M...>())) return false;
      ++index;
    }
    return index == sizeof...(M);
  }
  std::string describe() const {
    return "has elements, in order: [" + detail::listed_descriptions(elements) + "]";
  }
};
template <class... M>
ElementsAre<detail::MatcherOf<M>...> elements_are(const M&... elements) {
  return {{detail::as_matcher(elements)...}};
}

// Exactly these elements, in any order: each element is paired with a
// matcher of its own (the pairing is searched, so a matcher that could take
// either of two elements does not steal one another matcher needs).
template <class... M>
struct UnorderedElementsAre {
  std::tuple<M...> elements;

  template <class R>
  bool matches(const R& range) const {
    constexpr std::size_t n = sizeof...(M);
    using Element = std::remove_cvref_t<decltype(*std::begin(range))>;
    const Element* found[n == 0 ? 1 : n] = {};
    std::size_t count = 0;
    for (const auto& value : range) {
      if (count == n) return false;
      found[count++] = &value;
    }
    if (count != n) return false;
    // owner[m]: the element paired with matcher m, or n.
    std::size_t owner[n == 0 ? 1 : n];
    for (std::size_t& o : owner) o = n;
    for (std::size_t e = 0; e < n; ++e) {
      bool seen[n == 0 ? 1 : n] = {};
      if (!pair(e, found, owner, seen)) return false;
    }
    return true;
  }
  std::string describe() const {
    return "has elements, in any order: [" + detail::listed_descriptions(elements) + "]";
  }

 private:
  // Finds a matcher for element `e`, moving earlier pairings aside where
  // they can go elsewhere (an augmenting path).
  template <class Element>
  bool pair(std::size_t e, Element* const* found, std::size_t* owner, bool* seen) const {
    constexpr std::size_t n = sizeof...(M);
    for (std::size_t m = 0; m < n; ++m) {
      if (seen[m] || !detail::element_matches(elements, m, *found[e], std::index_sequence_for<M...>())) {
        continue;
      }
      seen[m] = true;
      if (owner[m] == n || pair(owner[m], found, owner, seen)) {
        owner[m] = e;
        return true;
      }
    }
    return false;
  }
};
template <class... M>
UnorderedElementsAre<detail::MatcherOf<M>...> unordered_elements_are(const M&... elements) {
  return {{detail::as_matcher(elements)...}};
}

// Numbers: |value - target| <= tolerance.
template <class N>
struct Near {
  N target;
  N tolerance;

  template <class T>
  bool matches(const T& value) const {
    const auto difference = value < target ? target - value : value - target;
    return difference <= tolerance;
  }
  std::string describe() const { return "is within " + text_of(tolerance) + " of " + text_of(target); }
};
template <class N>
Near<N> near(N target, std::type_identity_t<N> tolerance) {
  return {target, tolerance};
}

// |value - target| <= fraction * the larger of |value| and |target|.
struct WithinRelative {
  double target;
  double fraction;

  bool matches(double value) const {
    auto magnitude = [](double x) { return x < 0 ? -x : x; };
    const double larger = magnitude(value) > magnitude(target) ? magnitude(value) : magnitude(target);
    return magnitude(value - target) <= fraction * larger;
  }
  std::string describe() const {
    return "is within a relative " + text_of(fraction) + " of " + text_of(target);
  }
};
inline WithinRelative within_relative(double target, double fraction) { return {target, fraction}; }

// Every one of the matchers.
template <class... M>
struct AllOf {
  static_assert(sizeof...(M) > 0, "all_of needs at least one matcher");
  std::tuple<M...> parts;

  template <class T>
  bool matches(const T& value) const {
    return std::apply([&](const auto&... part) { return (static_cast<bool>(part.matches(value)) && ...); },
                      parts);
  }
  std::string describe() const {
    return std::apply(
        [](const auto&... part) {
          const std::string texts[] = {std::string(part.describe())...};
          return detail::joined_descriptions(texts, sizeof...(M), "and");
        },
        parts);
  }
};
template <class... M>
AllOf<detail::MatcherOf<M>...> all_of(const M&... parts) {
  return {{detail::as_matcher(parts)...}};
}

// At least one of the matchers.
template <class... M>
struct AnyOf {
  static_assert(sizeof...(M) > 0, "any_of needs at least one matcher");
  std::tuple<M...> parts;

  template <class T>
  bool matches(const T& value) const {
    return std::apply([&](const auto&... part) { return (static_cast<bool>(part.matches(value)) || ...); },
                      parts);
  }
  std::string describe() const {
    return std::apply(
        [](const auto&... part) {
          const std::string texts[] = {std::string(part.describe())...};
          return detail::joined_descriptions(texts, sizeof...(M), "or");
        },
        parts);
  }
};
template <class... M>
AnyOf<detail::MatcherOf<M>...> any_of(const M&... parts) {
  return {{detail::as_matcher(parts)...}};
}

// The matcher does not match.
template <class M>
struct Not {
  M part;

  template <class T>
  bool matches(const T& value) const {
    return !static_cast<bool>(part.matches(value));
  }
  std::string describe() const { return "not (" + std::string(part.describe()) + ")"; }
};
template <class M>
Not<detail::MatcherOf<M>> not_(const M& part) {
  return {detail::as_matcher(part)};
}

}  // namespace matchers

}  // namespace zarn::harness

// `value` satisfies `matcher`; the case goes on when it does not.
#define HARNESS_CHECK_THAT(value, matcher) HARNESS_DETAIL_THAT(HARNESS_DETAIL_CHECK_STRENGTH, value, matcher)
// `value` satisfies `matcher`; the case ends at once when it does not.
#define HARNESS_REQUIRE_THAT(value, matcher) HARNESS_DETAIL_THAT(HARNESS_DETAIL_REQUIRE_STRENGTH, value, matcher)
#define HARNESS_DETAIL_THAT(strength, value, matcher)                                         \
  ::zarn::harness::detail::check_that(strength, (value), (matcher), #value ", " #matcher,      \
                                      HARNESS_DETAIL_HERE)
