// The document tree built from the callbacks of the system's XML parser.
#include "tests/harness/report/markup/xml_dom.hpp"

#include <expat.h>

#include <memory>
#include <string>
#include <utility>

#include "zarn/harness/failure.hpp"

namespace test_support {

// Builds a tree of XmlNode from expat's callbacks and gives lookups on the finished tree.
// parse_xml hands a Builder to the parser as user data; on_start adds a node and pushes it,
// on_text appends to the node on top, and on_end pops it. The caller gets the root by value, or a
// message with the place of the error.
const std::string& XmlNode::attribute(const std::string& attribute_name) const {
  const auto found = attributes.find(attribute_name);
  if (found == attributes.end()) zarn::harness::fail("<" + name + "> has no attribute \"" + attribute_name + "\"");
  return found->second;
}

// Looks at direct children only. The pointers lead into this node's own vector, so they hold only
// while the node lives and its children are left unchanged.
std::vector<const XmlNode*> XmlNode::all(std::string_view child_name) const {
  std::vector<const XmlNode*> found;
  for (const XmlNode& child : children) {
    if (child.name == child_name) found.push_back(&child);
  }
  return found;
}

namespace {

struct Builder {
  XmlNode root;
  std::vector<XmlNode*> open;  // the path from the root to the current element
};

void on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& builder = *static_cast<Builder*>(data);
  XmlNode* node = nullptr;
  if (builder.open.empty()) {
    node = &builder.root;
  } else {
    // Growing this vector may move the earlier siblings, but those are already closed, so no
    // pointer in `open` leads to them.
    node = &builder.open.back()->children.emplace_back();
  }
  node->name = name;
  // Expat passes names and values in turn, ended by a null pointer, hence the step of two.
  for (const XML_Char** attribute = attributes; *attribute != nullptr; attribute += 2) {
    node->attributes[attribute[0]] = attribute[1];
  }
  builder.open.push_back(node);
}

void on_end(void* data, const XML_Char*) { static_cast<Builder*>(data)->open.pop_back(); }

void on_text(void* data, const XML_Char* text, int length) {
  auto& builder = *static_cast<Builder*>(data);
  // Expat may deliver one run of text in several pieces, none null-terminated, so each is appended
  // by length.
  if (!builder.open.empty()) builder.open.back()->text.append(text, static_cast<std::size_t>(length));
}

}  // namespace

std::variant<XmlNode, std::string> parse_xml(std::string_view document) {
  const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"),
                                                                       &XML_ParserFree);
  Builder builder;
  XML_SetUserData(parser.get(), &builder);
  XML_SetElementHandler(parser.get(), &on_start, &on_end);
  XML_SetCharacterDataHandler(parser.get(), &on_text);
  // XML_TRUE marks this as the final piece, so a document that stops early is an error too.
  if (XML_Parse(parser.get(), document.data(), static_cast<int>(document.size()), XML_TRUE) ==
      XML_STATUS_ERROR) {
    return std::string(XML_ErrorString(XML_GetErrorCode(parser.get()))) + " at line " +
           std::to_string(XML_GetCurrentLineNumber(parser.get())) + ", column " +
           std::to_string(XML_GetCurrentColumnNumber(parser.get()));
  }
  return std::move(builder.root);
}

}  // namespace test_support
