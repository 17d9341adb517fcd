// A tiny document tree read with a real XML parser, so that the tests of our XML
// writer and JUnit report judge well-formedness and content by a reader that is
// not ours.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace test_support {

struct XmlNode {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;  // the element's own character data, concatenated
  std::vector<XmlNode> children;

  // The value of the attribute `attribute_name`; fails the running case when the
  // element has no such attribute.
  const std::string& attribute(const std::string& attribute_name) const;
  // The children named `child_name`, in document order.
  std::vector<const XmlNode*> all(std::string_view child_name) const;
};

// Parses `document`; returns its root element, or the parser's error message with
// the line and column where it stopped.
std::variant<XmlNode, std::string> parse_xml(std::string_view document);

}  // namespace test_support
