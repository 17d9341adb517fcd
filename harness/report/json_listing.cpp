// The listing for tools, one case a line inside one document.
#include "harness/report/json_listing.hpp"

#include "harness/report/markup/json_writer.hpp"
#include "harness/options/group_choice.hpp"

namespace zarn::harness {

// Writes the chosen cases as a single JSON document, streaming the outer brackets by hand and
// building each case's object with the JSON writer.
void write_json_listing(std::ostream& out, const std::vector<const TestDescriptor*>& cases) {
  markup::JsonWriter json(out);
  out << "{\"cases\":[";
  const char* separator = "\n";
  for (const TestDescriptor* test : cases) {
    out << separator;
    // Only the first case goes without a leading comma, so none trails the last one, and an empty
    // list still closes properly.
    separator = ",\n";
    json.object()
        .field("name", test->name)
        .field("file", test->where.file)
        .field("line", test->where.line)
        .field("column", test->where.column)
        .field("suite", test->suite)
        .field("tags", tags_of(test->tags))
        .field("kind", test->is_benchmark() ? "benchmark" : "test")
        .field("ignored", test->ignore);
  }
  out << "\n]}\n";
}

}  // namespace zarn::harness
