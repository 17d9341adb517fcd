// The XML writer's element scopes and its single escaping routine.
#include "harness/report/markup/xml_writer.hpp"

#include <algorithm>
#include <cassert>

#include "harness/report/markup/utf8_scan.hpp"

namespace zarn::harness::markup {

namespace {

// Streams XML elements straight to the output without keeping a tree, and ties their nesting to
// the lifetimes of element objects. An element begins as an unfinished "<name", so that attributes
// can still be added; the first text or child finishes the start tag, and the destructor chooses
// between "/>" and an end tag by whether that has happened. The writer's count of open elements is
// shared by its elements and lets assertions detect use of a parent while a child is open.
// Attribute values and text share one escaping loop, while names are written as given.
enum class Context : bool { Text, Attribute };

// The replacement for one ASCII byte, or empty when it is written as it is.
std::string_view ascii_escape(unsigned char byte, Context context) {
  switch (byte) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&apos;";
    case '\r': return "&#13;";
    case '\t': return context == Context::Attribute ? "&#9;" : "";
    case '\n': return context == Context::Attribute ? "&#10;" : "";
    default: return {};
  }
}

// Writes U+2400 + byte, the visible picture of a C0 control character.
void write_control_picture(std::ostream& out, unsigned char byte) {
  // U+2400 is E2 90 80 in UTF-8, so adding the byte to the last one is enough: 0x01 gives E2 90
  // 81, which is U+2401. The highest control, 0x1F, gives 0x9F, still a valid continuation byte.
  const char picture[] = {'\xE2', '\x90', static_cast<char>(0x80 + byte)};
  out.write(picture, sizeof picture);
}

bool is_forbidden_control(unsigned char byte) {
  return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r';
}

void write_escaped(std::ostream& out, std::string_view text, Context context) {
  std::size_t run_start = 0;  // bytes [run_start, pos) are copied unchanged
  std::size_t pos = 0;
  const auto flush_run = [&] {
    out.write(text.data() + run_start, static_cast<std::streamsize>(pos - run_start));
  };
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte >= 0x80) {
      const Utf8Step step = next_utf8(text, pos);
      const bool allowed = step.valid && step.code_point != 0xFFFE && step.code_point != 0xFFFF;
      if (!allowed) {
        flush_run();
        out << kReplacementCharacter;
        // The new run starts after the replaced sequence, where pos arrives below. An allowed
        // sequence only moves pos and so stays in the current run.
        run_start = pos + step.length;
      }
      pos += step.length;
      continue;
    }
    const std::string_view escape = ascii_escape(byte, context);
    // An empty escape has two meanings, told apart here: "a" is left in the run, while 0x01 goes
    // on to be replaced by its picture.
    if (escape.empty() && !is_forbidden_control(byte)) {
      ++pos;
      continue;
    }
    flush_run();
    if (escape.empty()) {
      write_control_picture(out, byte);
    } else {
      out << escape;
    }
    ++pos;
    run_start = pos;
  }
  flush_run();
}

#ifndef NDEBUG
bool is_plain_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '-' || c == '_' || c == '.' || c == ':';
         });
}
#endif

}  // namespace

void XmlWriter::declaration() {
  assert(open_elements_ == 0);
  out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
}

XmlElement XmlWriter::element(std::string_view name) {
  assert(open_elements_ == 0 && "a document has one root element open at a time");
  return XmlElement(*this, name);
}

// level_ is the count after this element is added: 1 for the root, 2 for its child. An element is
// the innermost open one exactly when the writer's count equals its level_, which is what the
// assertions test.
XmlElement::XmlElement(XmlWriter& writer, std::string_view name)
    : writer_(writer), name_(name), level_(++writer.open_elements_) {
  assert(is_plain_name(name));
  writer_.out_.put('<');
  writer_.out_ << name_;
}

XmlElement::~XmlElement() {
  assert(writer_.open_elements_ == level_ && "a child element outlived its parent");
  if (start_tag_open_) {
    writer_.out_ << "/>";
  } else {
    writer_.out_ << "</" << name_ << '>';
  }
  // Brings the count back to the parent's level_, so that the parent may be written to again.
  --writer_.open_elements_;
}

// Runs before any content and does nothing after the first time. Even empty text finishes the
// start tag, so the element then ends with a full end tag instead of "/>".
void XmlElement::end_start_tag() {
  assert(writer_.open_elements_ == level_ && "element written to while a child is open");
  if (start_tag_open_) {
    writer_.out_.put('>');
    start_tag_open_ = false;
  }
}

XmlElement& XmlElement::attribute(std::string_view name, std::string_view value) {
  assert(writer_.open_elements_ == level_ && start_tag_open_ && "attributes come before content");
  assert(is_plain_name(name));
  writer_.out_.put(' ');
  writer_.out_ << name << "=\"";
  write_escaped(writer_.out_, value, Context::Attribute);
  writer_.out_.put('"');
  return *this;
}

XmlElement& XmlElement::attribute(std::string_view name, const char* value) {
  return attribute(name, std::string_view(value));
}

XmlElement& XmlElement::text(std::string_view text) {
  end_start_tag();
  write_escaped(writer_.out_, text, Context::Text);
  return *this;
}

XmlElement XmlElement::child(std::string_view name) {
  // The parent's ">" must be out before the child's constructor writes its "<".
  end_start_tag();
  return XmlElement(writer_, name);
}

}  // namespace zarn::harness::markup
