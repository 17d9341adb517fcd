// A small XML writer for the harness's JUnit report.
//
// Elements are scopes: creating one writes its start tag, destroying it writes
// "/>" or its end tag, so a report cannot leave an element unclosed. Attributes
// come before any content; while a child is open its parent must not be written
// to (both checked by assertions). Every attribute value and text goes through
// one escaping routine, so the document stays well-formed XML 1.0 whatever a
// case printed:
//   - & < > " ' become entity references (so "]]>" never appears raw);
//   - carriage returns, and in attribute values also tabs and line feeds, become
//     character references, so that a reader gets them back unnormalised;
//   - the other C0 control characters, which XML 1.0 forbids even as
//     references, become their visible Control Pictures (U+2400 + the code:
//     0x01 shows as U+2401), so the reader still sees which byte it was;
//   - U+FFFE, U+FFFF and each ill-formed UTF-8 sequence become U+FFFD.
// Element and attribute names are the program's own literals: they are not
// escaped and must outlive the element.
//
//   XmlWriter xml(out);
//   xml.declaration();
//   {
//     auto root = xml.element("testsuites");
//     root.child("testsuite").attribute("tests", std::size_t{3});
//   }  // <testsuites><testsuite tests="3"/></testsuites>
#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <ostream>
#include <string_view>

namespace zarn::harness::markup {

class XmlElement;

class XmlWriter {
 public:
  // Writes to `out`, which must outlive the writer and every element it opens.
  explicit XmlWriter(std::ostream& out) : out_(out) {}
  XmlWriter(const XmlWriter&) = delete;
  XmlWriter& operator=(const XmlWriter&) = delete;

  // Writes `<?xml version="1.0" encoding="UTF-8"?>` and a line end; call first.
  void declaration();
  // Opens the root element. No other element of this writer may be open.
  XmlElement element(std::string_view name);

 private:
  friend class XmlElement;
  std::ostream& out_;
  std::size_t open_elements_ = 0;
};

class XmlElement {
 public:
  XmlElement(const XmlElement&) = delete;
  XmlElement& operator=(const XmlElement&) = delete;
  // Writes "/>" when the element got no content, else its end tag.
  ~XmlElement();

  // Adds an attribute; only before any text or child. Returns *this.
  XmlElement& attribute(std::string_view name, std::string_view value);
  XmlElement& attribute(std::string_view name, const char* value);
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  XmlElement& attribute(std::string_view name, T value) {
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    return attribute(name, std::string_view(digits.data(), static_cast<std::size_t>(result.ptr - digits.data())));
  }

  // Appends escaped character data. Returns *this.
  XmlElement& text(std::string_view text);
  // Opens a child element; this element is closed to writes until it ends.
  XmlElement child(std::string_view name);

 private:
  friend class XmlWriter;
  XmlElement(XmlWriter& writer, std::string_view name);
  void end_start_tag();

  XmlWriter& writer_;
  std::string_view name_;
  std::size_t level_;
  bool start_tag_open_ = true;
};

}  // namespace zarn::harness::markup
