// The XML writer: exact text for plain documents, and for hostile text a real XML
// parser must accept the document and read back the text, with forbidden
// characters shown as their documented replacements.
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "zarn/harness/case.hpp"
#include "zarn/harness/check.hpp"
#include "zarn/harness/failure.hpp"
#include "harness/report/markup/xml_writer.hpp"
#include "tests/harness/report/markup/xml_dom.hpp"

namespace {

using zarn::harness::markup::XmlElement;
using zarn::harness::markup::XmlWriter;
using test_support::XmlNode;

// Tests XmlWriter from two sides: the exact text it writes, and what expat reads back from that
// text through parse_xml. The helpers form a chain: written collects the output of a build
// function, holding uses it to place one value in both an attribute and the text of a root, and
// parse turns the document into a tree or fails the case. The table cases compare strings, while
// the last case only asks that generated bytes give a document the parser accepts.
std::string written(const std::function<void(XmlWriter&)>& build) {
  std::ostringstream out;
  XmlWriter xml(out);
  build(xml);
  return out.str();
}

// The variant holds either the tree or the parser's message. The message is reported together with
// the whole document, since a line and column mean little without the text they point into.
XmlNode parse(const std::string& document, std::string_view row) {
  auto parsed = test_support::parse_xml(document);
  if (auto* error = std::get_if<std::string>(&parsed)) {
    zarn::harness::fail(std::string(row) + ": not well-formed: " + *error + "\n  document: " + document);
  }
  return std::get<XmlNode>(std::move(parsed));
}

// A document whose root holds `value` as both an attribute and its text.
std::string holding(std::string_view value) {
  return written([&](XmlWriter& xml) {
    xml.declaration();
    xml.element("root").attribute("value", value).text(value);
  });
}

}  // namespace

// Each row's result is checked with the row's name or input as context, so
// that every bad row shows and names itself.

HARNESS_CASE(xml_writer_writes_documents_exactly) {
  struct Row {
    std::string_view name;
    std::function<void(XmlWriter&)> build;
    std::string_view expected;
  };
  const Row rows[] = {
      {"declaration and empty root",
       [](XmlWriter& x) {
         x.declaration();
         x.element("a");
       },
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>"},
      {"attributes in order, numbers",
       [](XmlWriter& x) { x.element("a").attribute("z", "1").attribute("y", std::size_t{42}).attribute("x", -3); },
       R"(<a z="1" y="42" x="-3"/>)"},
      {"children, text and empty elements",
       [](XmlWriter& x) {
         // The named root stays open across these statements, while each temporary child ends with
         // its own statement. That is why the expected text has <e/> closed before <t> starts, and
         // </r> last.
         auto root = x.element("r");
         root.child("e");
         root.child("t").attribute("k", "v").text("hi");
         root.text("tail");
         { auto deep = root.child("d"); deep.child("i"); }
       },
       R"(<r><e/><t k="v">hi</t>tail<d><i/></d></r>)"},
      {"empty text still closes with an end tag", [](XmlWriter& x) { x.element("a").text(""); }, R"(<a></a>)"},
  };
  for (const Row& row : rows) {
    HARNESS_CAPTURE(row.name);
    HARNESS_CHECK(written(row.build) == row.expected);
  }
}

HARNESS_CASE(xml_writer_escapes_markup_characters) {
  struct Row {
    std::string_view input;
    std::string_view expected;
  };
  // The two places differ for white space. A parser turns a raw tab or line end in an attribute
  // into a space, so all three become references there. In text only the carriage return needs
  // one, because a parser reads a raw one as a newline.
  const Row rows[] = {
      {R"(a & b < c > d " e ' f)", R"(<r v="a &amp; b &lt; c &gt; d &quot; e &apos; f">a &amp; b &lt; c &gt; d &quot; e &apos; f</r>)"},
      {"]]>", R"(<r v="]]&gt;">]]&gt;</r>)"},
      {"t\tn\nr\r", "<r v=\"t&#9;n&#10;r&#13;\">t\tn\nr&#13;</r>"},
      {"\x01 \x1f \x0b", "<r v=\"\u2401 \u241f \u240b\">\u2401 \u241f \u240b</r>"},
      {std::string_view("\0", 1), "<r v=\"\u2400\">\u2400</r>"},
  };
  for (const Row& row : rows) {
    const std::string text = written([&](XmlWriter& x) { x.element("r").attribute("v", row.input).text(row.input); });
    HARNESS_CAPTURE(row.input);
    HARNESS_CHECK(text == row.expected);
  }
}

// What a reader gets back for each ASCII byte and for the characters XML cannot hold.
HARNESS_CASE(xml_writer_text_survives_a_real_parser) {
  // Encodes U+2400 plus the byte as UTF-8: byte 0x1f gives E2 90 9F, which is U+241F. The sum
  // stays a valid last byte for the control codes passed here.
  const auto picture = [](int byte) { return std::string{'\xE2', '\x90', static_cast<char>(0x80 + byte)}; };
  const std::string fffd = "\xEF\xBF\xBD";
  for (int byte = 0; byte < 0x80; ++byte) {
    const std::string input(1, static_cast<char>(byte));
    // XML 1.0 allows tab, newline and carriage return but no other code below 0x20. Byte 0x7f is
    // allowed, so it is expected back unchanged.
    const bool forbidden = byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
    const std::string expected = forbidden ? picture(byte) : input;
    const std::string row = "byte " + std::to_string(byte);
    const XmlNode root = parse(holding(input), row);
    const std::string in_attribute = row + " in an attribute";
    const std::string in_text = row + " in text";
    {
      // The inner block keeps this note to the attribute check, so that the text check below is
      // reported under its own name.
      HARNESS_INFO(in_attribute);
      HARNESS_CHECK(root.attribute("value") == expected);
    }
    HARNESS_INFO(in_text);
    HARNESS_CHECK(root.text == expected);
  }

  struct Row {
    std::string_view name;
    std::string_view input;
    std::string expected;
  };
  // The number of replacements follows how far a sequence was valid. E2 82 is a good start that
  // was cut off and gives one U+FFFD; ED A0 80 can't begin any character, so each of its three
  // bytes gives one.
  const Row rows[] = {
      {"stray lead and cut sequence", "\xff\xc3(", fffd + fffd + "("},
      {"surrogate", "\xed\xa0\x80", fffd + fffd + fffd},
      {"truncated at the end", "ok\xe2\x82", "ok" + fffd},
      {"U+FFFE and U+FFFF are not XML characters", "\xef\xbf\xbe-\xef\xbf\xbf", fffd + "-" + fffd},
      {"non-ASCII kept", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93 \xf0\x9f\x98\x80", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x9c\x93 \xf0\x9f\x98\x80"},
      {"line ends kept exactly", "a\r\nb\rc\n\td", "a\r\nb\rc\n\td"},
  };
  for (const Row& row : rows) {
    const XmlNode root = parse(holding(row.input), row.name);
    const std::string in_attribute = std::string(row.name) + " in an attribute";
    const std::string in_text = std::string(row.name) + " in text";
    {
      HARNESS_INFO(in_attribute);
      HARNESS_CHECK(root.attribute("value") == row.expected);
    }
    HARNESS_INFO(in_text);
    HARNESS_CHECK(root.text == row.expected);
  }
}

// Arbitrary bytes, as a case may print them, always give a well-formed document.
HARNESS_CASE(xml_writer_any_bytes_give_well_formed_xml) {
  // A fixed seed makes every run produce the same inputs, so a failing round can be repeated by
  // its number.
  std::uint32_t state = 987654321;
  const auto next_byte = [&] {
    state = state * 1103515245u + 12345u;
    // Takes bits 16 to 23, because the low bits of such a generator repeat after very few steps;
    // the lowest merely alternates.
    return static_cast<char>(state >> 16);
  };
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 39, each used 50 times, so the empty string is covered too.
    std::string input(static_cast<std::size_t>(round % 40), '\0');
    for (char& c : input) c = next_byte();
    // The tree is not needed: parse itself fails the case when the document is refused.
    parse(holding(input), "round " + std::to_string(round));
  }
}
