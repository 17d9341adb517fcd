// How checks show values: the defaults and the two ways a type brings its own.
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/text.hpp"

namespace shapes {

// Shown through its stream operator alone; it has no to_text.
struct Streamed {
  int n;
};
std::ostream& operator<<(std::ostream& out, const Streamed& s) { return out << "streamed " << s.n; }

struct Named {
  int n;
};
// Stands in the same namespace as Named because the header is included before it, so a template
// there can find it only by argument-dependent lookup.
std::string to_text(const Named& named) { return "named " + std::to_string(named.n); }

// Has neither a stream operator nor to_text, so it falls to the default for enums. The value 3
// differs from the enumerator's position, 0, so the check tells the two apart.
enum class Color { Red = 3 };

}  // namespace shapes

HARNESS_CASE(values_show_in_their_natural_form) {
  using zarn::harness::text_of;
  HARNESS_CHECK(text_of(42) == "42");
  HARNESS_CHECK(text_of(-7L) == "-7");
  HARNESS_CHECK(text_of(0.1) == "0.1");
  HARNESS_CHECK(text_of(true) == "true");
  HARNESS_CHECK(text_of('q') == "'q'");
  // The input holds a real tab and the byte 1, while the expected text is a raw string whose
  // backslashes are literal.
  HARNESS_CHECK(text_of(std::string("tab\there \"q\" \\ \x01")) ==
                R"("tab\there \"q\" \\ \u0001")");
  HARNESS_CHECK(text_of("lit") == "\"lit\"");
  HARNESS_CHECK(text_of(nullptr) == "nullptr");
  HARNESS_CHECK(text_of(static_cast<const int*>(nullptr)) == "nullptr");
  // Character pointers otherwise count as text, and a null one has no characters to read.
  HARNESS_CHECK(text_of(static_cast<const char*>(nullptr)) == "nullptr");
  HARNESS_CHECK(text_of(static_cast<char*>(nullptr)) == "nullptr");
  HARNESS_CHECK(text_of(shapes::Color::Red) == "3");
  HARNESS_CHECK(text_of(std::optional<int>()) == "nullopt");
  HARNESS_CHECK(text_of(std::nullopt) == "nullopt");
  HARNESS_CHECK(text_of(std::optional<std::string>("x")) == "\"x\"");
  HARNESS_CHECK(text_of(std::pair(1, std::string("a"))) == "(1, \"a\")");
  HARNESS_CHECK(text_of(std::tuple(1, 'b', 2.5)) == "(1, 'b', 2.5)");
  HARNESS_CHECK(text_of(std::vector<int>{1, 2}) == "{1, 2}");
  HARNESS_CHECK(text_of(std::map<std::string, int>{{"k", 1}}) == "{(\"k\", 1)}");
  HARNESS_CHECK(text_of(std::vector<std::vector<int>>{{}, {3}}) == "{{}, {3}}");
}

HARNESS_CASE(types_bring_their_own_text) {
  HARNESS_CHECK(zarn::harness::text_of(shapes::Streamed{1}) == "streamed 1");
  HARNESS_CHECK(zarn::harness::text_of(shapes::Named{2}) == "named 2");
  // An element's own to_text must also be used inside a container.
  HARNESS_CHECK(zarn::harness::text_of(std::vector<shapes::Named>{{3}}) == "{named 3}");
}
