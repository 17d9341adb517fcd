// Feeds arbitrary bytes to the JSON and XML writers and to the two
// machine-readable reports, as case names, failure messages and captured
// output, and reads what they write back with real parsers.
//
// Properties: every JSON line parses, every XML document parses; text that was
// valid UTF-8 comes back unchanged from JSON, and from XML unchanged but for
// the characters XML cannot carry (C0 controls other than tab, line feed and
// carriage return show as their Control Pictures, U+FFFE and U+FFFF as
// U+FFFD); a finite number reads back as the same number; each JSON event is
// one line, whatever line ends the texts hold.
#include <expat.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "harness/report/markup/json_writer.hpp"
#include "harness/report/markup/xml_writer.hpp"
#include "harness/report/json_reporter.hpp"
#include "harness/report/junit_reporter.hpp"

using fuzz::require;
using nlohmann::json;

namespace {

// What XML can hold of a valid UTF-8 text, as the writer promises to map it.
std::string as_xml_text(std::string_view text) {
  std::string mapped;
  for (std::size_t pos = 0; pos < text.size();) {
    const fuzz::Decoded d = *fuzz::decode_utf8(text, pos);
    char32_t cp = d.code_point;
    if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') cp += 0x2400;
    if (cp == 0xFFFE || cp == 0xFFFF) cp = 0xFFFD;
    fuzz::append_utf8(mapped, cp);
    pos += d.length;
  }
  return mapped;
}

// Elements, attributes and character data of a parsed XML document.
struct XmlDocument {
  bool well_formed = false;
  std::string error;
  std::vector<std::string> elements;                        // in document order
  std::map<std::string, std::vector<std::string>> attributes;  // "element@name" -> values
  std::map<std::string, std::string> text;                  // element -> its character data
  std::vector<std::string> open;
};

XmlDocument parse_xml(const std::string& document) {
  XmlDocument doc;
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &doc);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto& d = *static_cast<XmlDocument*>(data);
        d.elements.emplace_back(name);
        d.open.emplace_back(name);
        for (int i = 0; attributes[i] != nullptr; i += 2) {
          d.attributes[std::string(name) + "@" + attributes[i]].emplace_back(attributes[i + 1]);
        }
      },
      [](void* data, const XML_Char*) { static_cast<XmlDocument*>(data)->open.pop_back(); });
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* text, int length) {
    auto& d = *static_cast<XmlDocument*>(data);
    if (!d.open.empty()) d.text[d.open.back()].append(text, static_cast<std::size_t>(length));
  });
  doc.well_formed = XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE) == XML_STATUS_OK;
  if (!doc.well_formed) doc.error = XML_ErrorString(XML_GetErrorCode(parser));
  XML_ParserFree(parser);
  return doc;
}

json parse_json(const std::string& line) {
  json value = json::parse(line, nullptr, /*allow_exceptions=*/false);
  require(!value.is_discarded(), "the JSON writer wrote something that does not parse", line);
  return value;
}

void check_round_trip(const std::string& got, std::string_view given, std::string_view what) {
  if (fuzz::is_valid_utf8(given)) {
    require(got == given, what, got);
  } else {
    require(fuzz::is_valid_utf8(got), what, "ill-formed UTF-8 came out");
  }
}

void check_json_writer(std::string_view text, double number) {
  std::ostringstream out;
  {
    zarn::harness::markup::JsonWriter writer(out);
    writer.object().field("text", text).field(text, "key").field("number", number);
  }
  const json value = parse_json(out.str());
  // A text of "text" is also the second field's key, whose value "key" the
  // reader keeps in place of the first.
  if (text != "text") check_round_trip(value.at("text").get<std::string>(), text, "JSON string value");
  if (fuzz::is_valid_utf8(text) && text != "text" && text != "number") {
    require(value.contains(std::string(text)), "JSON key");
  }
  if (std::isfinite(number)) {
    require(value.at("number").get<double>() == number, "a number read back differently", out.str());
  } else {
    require(value.at("number").is_null(), "a non-finite number is null");
  }
}

void check_xml_writer(std::string_view text) {
  std::ostringstream out;
  {
    zarn::harness::markup::XmlWriter writer(out);
    writer.declaration();
    auto root = writer.element("root");
    root.attribute("value", text);
    root.child("child").text(text);
  }
  const XmlDocument doc = parse_xml(out.str());
  require(doc.well_formed, "the XML writer wrote a document that does not parse", doc.error + "\n" + out.str());
  const std::string& attribute = doc.attributes.at("root@value").front();
  const std::string child = doc.text.count("child") != 0 ? doc.text.at("child") : std::string();
  if (fuzz::is_valid_utf8(text)) {
    require(attribute == as_xml_text(text), "XML attribute value", attribute);
    require(child == as_xml_text(text), "XML character data", child);
  }
}

// A failed, a passed and an ignored case carrying the fuzzer's texts, through
// both machine-readable reports.
void check_reports(const std::string& name, const std::string& message, const std::string& captured) {
  zarn::harness::TestDescriptor failing;
  failing.name = name;
  failing.function = +[] {};
  zarn::harness::TestDescriptor ignored = failing;
  ignored.ignore = true;
  ignored.ignore_message = message;

  std::vector<zarn::harness::CaseResult> results(3);
  results[0].test = &failing;
  results[0].outcome = zarn::harness::Outcome::Failed;
  results[0].message = message;
  results[0].captured = captured;
  results[0].exec_time = std::chrono::nanoseconds(1234567);
  results[1].test = &failing;
  results[1].outcome = zarn::harness::Outcome::Passed;
  results[1].captured = captured;
  results[2].test = &ignored;
  results[2].outcome = zarn::harness::Outcome::Ignored;
  zarn::harness::RunCounts counts;
  counts.passed = 1;
  counts.failed = 1;
  counts.ignored = 1;

  std::ostringstream json_out;
  {
    zarn::harness::JsonReporter reporter(json_out);
    reporter.run_started(3, 7);
    for (const zarn::harness::CaseResult& result : results) {
      reporter.case_started(*result.test);
      reporter.case_finished(result);
    }
    reporter.run_finished(counts, results);
  }
  std::vector<json> events;
  std::istringstream lines(json_out.str());
  for (std::string line; std::getline(lines, line);) events.push_back(parse_json(line));
  require(events.size() == 8, "one JSON line per event", json_out.str());
  check_round_trip(events[2].at("name").get<std::string>(), name, "JSON report: name");
  if (!message.empty()) check_round_trip(events[2].at("message").get<std::string>(), message, "JSON report: message");
  if (!captured.empty()) check_round_trip(events[2].at("stdout").get<std::string>(), captured, "JSON report: stdout");
  if (!message.empty()) check_round_trip(events[6].at("message").get<std::string>(), message, "JSON report: ignore message");

  std::ostringstream junit_out;
  zarn::harness::JunitReporter(junit_out).run_finished(counts, results);
  const XmlDocument doc = parse_xml(junit_out.str());
  require(doc.well_formed, "the JUnit report does not parse", doc.error + "\n" + junit_out.str());
  require(doc.attributes.at("testcase@name").size() == 3, "three testcase elements", junit_out.str());
  if (!fuzz::is_valid_utf8(name) || !fuzz::is_valid_utf8(message) || !fuzz::is_valid_utf8(captured)) return;
  const std::string classname = doc.attributes.at("testcase@classname").front();
  const std::string short_name = doc.attributes.at("testcase@name").front();
  // Only a path splits a name, at its first slash, into class and name.
  const std::size_t slash = name.find('/');
  const bool split = slash != std::string::npos && slash != 0 && slash + 1 != name.size();
  const std::string joined = split ? classname + "/" + short_name : short_name;
  require(joined == as_xml_text(name), "JUnit report: name", joined);
  if (!message.empty()) {
    require(doc.attributes.at("failure@message").front() == as_xml_text(message), "JUnit report: message");
  }
  const std::string failure_text = doc.text.count("failure") != 0 ? doc.text.at("failure") : std::string();
  require(failure_text == as_xml_text(captured), "JUnit report: captured output", failure_text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view whole(reinterpret_cast<const char*>(data), size);
  double number = 0;
  if (size >= sizeof number) std::memcpy(&number, data, sizeof number);
  check_json_writer(whole, number);
  check_xml_writer(whole);

  // name NUL message NUL captured output (the output may hold further NULs).
  std::vector<std::string> parts(3);
  std::size_t part = 0;
  for (char c : whole) {
    if (c == '\0' && part < 2) {
      ++part;
    } else {
      parts[part] += c;
    }
  }
  check_reports(parts[0], parts[1], parts[2]);
  return 0;
}
