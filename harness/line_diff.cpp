// A line diff of two texts for the failure of an equality check: the common
// lines at both ends are set aside, the middle is compared by the shortest
// edit (Myers' algorithm, stopped after a fixed number of edits, then
// applied window by window), and the result is shown with a little of the
// equal text around each change.
#include "zarn/harness/detail/line_diff.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <vector>

namespace zarn::harness::detail {

namespace {

constexpr std::size_t kLineWidth = 80;   // a text longer than this gets a diff
constexpr std::size_t kContext = 3;      // equal lines shown around a change
constexpr std::size_t kShownLines = 60;  // lines of diff shown at most
constexpr int kMostEdits = 200;          // beyond this the middle goes in windows

// A line with its line break, when it has one, so that a last line without
// one differs from the same line with one.
struct Line {
  std::string_view text;
  std::size_t hash;
};

std::vector<Line> lines_of(std::string_view text) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(start, end - start);
    lines.push_back({line, std::hash<std::string_view>{}(line)});
    start = end;
  }
  return lines;
}

bool same(const Line& a, const Line& b) { return a.hash == b.hash && a.text == b.text; }

enum class Op : unsigned char { Same, Removed, Added };

struct Edit {
  Op op;
  std::size_t index;  // into the left's lines for Same and Removed, the right's for Added
};

// The shortest edit turning a into b, or false when it takes more than
// kMostEdits. V[k] is the furthest x reached on diagonal k = x - y; a copy
// of V is kept for each number of edits to walk the path back.
bool shortest_edit(const Line* a, int n, const Line* b, int m, std::size_t a_base, std::size_t b_base,
                   std::vector<Edit>& edits) {
  const int most = std::min(kMostEdits, n + m);
  const int offset = most + 1;
  std::vector<int> v(static_cast<std::size_t>(2 * most + 3), 0);
  std::vector<std::vector<int>> trace;
  int found = -1;
  for (int d = 0; d <= most && found < 0; ++d) {
    trace.push_back(v);
    for (int k = -d; k <= d; k += 2) {
      int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1]
                                                                            : v[offset + k - 1] + 1;
      int y = x - k;
      while (x < n && y < m && same(a[x], b[y])) ++x, ++y;
      v[offset + k] = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
  }
  if (found < 0) return false;
  std::vector<Edit> backwards;
  int x = n;
  int y = m;
  for (int d = found; d >= 0; --d) {
    const std::vector<int>& before = trace[static_cast<std::size_t>(d)];
    const int k = x - y;
    const int previous_k = (k == -d || (k != d && before[offset + k - 1] < before[offset + k + 1])) ? k + 1 : k - 1;
    const int previous_x = before[offset + previous_k];
    const int previous_y = previous_x - previous_k;
    while (x > previous_x && y > previous_y) {
      --x, --y;
      backwards.push_back({Op::Same, a_base + static_cast<std::size_t>(x)});
    }
    if (d == 0) break;
    if (x == previous_x) {
      backwards.push_back({Op::Added, b_base + static_cast<std::size_t>(previous_y)});
    } else {
      backwards.push_back({Op::Removed, a_base + static_cast<std::size_t>(previous_x)});
    }
    x = previous_x;
    y = previous_y;
  }
  edits.insert(edits.end(), backwards.rbegin(), backwards.rend());
  return true;
}

// The middle in windows of kWindow lines a side, for texts that differ in
// too many places to compare whole: each window's shortest edit is kept up
// to its last equal line in the window's first half, where the window's end
// cannot have misled it, and the next window starts there.
void windowed_edits(const std::vector<Line>& left, const std::vector<Line>& right, std::size_t from,
                    std::size_t left_end, std::size_t right_end, std::vector<Edit>& edits) {
  constexpr std::size_t kWindow = kMostEdits / 2;
  std::size_t i = from;
  std::size_t j = from;
  std::vector<Edit> window;
  while (i < left_end || j < right_end) {
    const std::size_t n = std::min(left_end - i, kWindow);
    const std::size_t m = std::min(right_end - j, kWindow);
    window.clear();
    // Never more than n + m <= kMostEdits edits: it always succeeds.
    shortest_edit(left.data() + i, static_cast<int>(n), right.data() + j, static_cast<int>(m), i, j, window);
    std::size_t keep = window.size();
    if (i + n < left_end || j + m < right_end) {
      std::size_t used_left = 0;
      std::size_t used_right = 0;
      for (std::size_t t = 0; t < window.size(); ++t) {
        used_left += window[t].op != Op::Added ? 1 : 0;
        used_right += window[t].op != Op::Removed ? 1 : 0;
        if (used_left > kWindow / 2 || used_right > kWindow / 2) break;
        if (window[t].op == Op::Same) keep = t + 1;
      }
    }
    for (std::size_t t = 0; t < keep; ++t) {
      i += window[t].op != Op::Added ? 1 : 0;
      j += window[t].op != Op::Removed ? 1 : 0;
    }
    edits.insert(edits.end(), window.begin(), window.begin() + static_cast<std::ptrdiff_t>(keep));
  }
}

std::vector<Edit> edits_between(const std::vector<Line>& left, const std::vector<Line>& right) {
  std::size_t prefix = 0;
  while (prefix < left.size() && prefix < right.size() && same(left[prefix], right[prefix])) ++prefix;
  std::size_t suffix = 0;
  while (suffix < left.size() - prefix && suffix < right.size() - prefix &&
         same(left[left.size() - 1 - suffix], right[right.size() - 1 - suffix])) {
    ++suffix;
  }
  std::vector<Edit> edits;
  for (std::size_t i = 0; i < prefix; ++i) edits.push_back({Op::Same, i});
  const std::size_t n = left.size() - prefix - suffix;
  const std::size_t m = right.size() - prefix - suffix;
  if (!shortest_edit(left.data() + prefix, static_cast<int>(n), right.data() + prefix, static_cast<int>(m),
                     prefix, prefix, edits)) {
    windowed_edits(left, right, prefix, prefix + n, prefix + m, edits);
  }
  for (std::size_t i = left.size() - suffix; i < left.size(); ++i) edits.push_back({Op::Same, i});
  return edits;
}

// A line as shown: control characters escaped, so that a tab, a carriage
// return or an escape sequence cannot disturb the report.
std::string shown(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  std::string text;
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      text += "\\t";
    } else if (c == '\r') {
      text += "\\r";
    } else if (byte < 0x20 || byte == 0x7f) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(byte));
      text += code;
    } else {
      text += c;
    }
  }
  return text;
}

// Where two shown lines first differ, in characters (a UTF-8 sequence is one).
std::size_t first_different_column(const std::string& a, const std::string& b) {
  std::size_t column = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
    if ((static_cast<unsigned char>(a[i]) & 0xc0) != 0x80) ++column;
  }
  return column;
}

bool has_line_break(std::string_view text) { return text.find('\n') != std::string_view::npos; }

}  // namespace

std::string line_diff(std::string_view left, std::string_view right, std::string_view left_name,
                      std::string_view right_name) {
  if (left == right) return {};
  if (!has_line_break(left) && !has_line_break(right) && left.size() <= kLineWidth &&
      right.size() <= kLineWidth) {
    return {};
  }
  const std::vector<Line> left_lines = lines_of(left);
  const std::vector<Line> right_lines = lines_of(right);
  const std::vector<Edit> edits = edits_between(left_lines, right_lines);
  // Where a change is near: equal lines further than kContext from every
  // change are counted rather than shown.
  std::vector<bool> near_change(edits.size(), false);
  std::size_t first_change = edits.size();
  for (std::size_t i = 0; i < edits.size(); ++i) {
    if (edits[i].op == Op::Same) continue;
    if (first_change == edits.size()) first_change = i;
    const std::size_t from = i < kContext ? 0 : i - kContext;
    const std::size_t to = std::min(edits.size(), i + kContext + 1);
    for (std::size_t j = from; j < to; ++j) near_change[j] = true;
  }
  // A last line that has a line break on one side only is marked, since it
  // shows alike on both.
  const bool breaks_differ = (left.back() == '\n') != (right.back() == '\n');
  auto line_text = [&](const Edit& edit) {
    const Line& line = (edit.op == Op::Added ? right_lines : left_lines)[edit.index];
    std::string text = shown(line.text);
    if (breaks_differ && edit.op != Op::Same && line.text.back() != '\n') {
      text += "  (no line break at the end)";
    }
    return text;
  };
  std::size_t first_line = 1;
  for (std::size_t i = 0; i < first_change; ++i) ++first_line;  // equal lines come from the left
  std::string text = "\n  line diff (- ";
  text += left_name;
  text += ", + ";
  text += right_name;
  text += "), first difference at line " + std::to_string(first_line) + ':';
  std::size_t shown_lines = 0;
  std::size_t i = 0;
  while (i < edits.size()) {
    if (shown_lines == kShownLines) {
      std::size_t left_out = 0;
      for (; i < edits.size(); ++i) left_out += edits[i].op != Op::Same ? 1 : 0;
      if (left_out != 0) text += "\n    ... " + std::to_string(left_out) + " more differing lines left out";
      break;
    }
    if (!near_change[i]) {
      std::size_t run = 0;
      while (i < edits.size() && !near_change[i]) ++run, ++i;
      text += "\n    ... " + std::to_string(run) + (run == 1 ? " line" : " lines") + " the same";
      ++shown_lines;
      continue;
    }
    const Edit& edit = edits[i];
    text += "\n    ";
    text += edit.op == Op::Same ? ' ' : edit.op == Op::Removed ? '-' : '+';
    text += line_text(edit);
    ++shown_lines;
    // The first changed line, when it was replaced by one line, gets a mark
    // under its first different character.
    if (i == first_change + 1 && edits[first_change].op == Op::Removed && edit.op == Op::Added &&
        (i + 1 == edits.size() || edits[i + 1].op != Op::Added)) {
      const std::string before = shown(left_lines[edits[first_change].index].text);
      const std::string after = shown(right_lines[edit.index].text);
      if (before != after) {
        text += "\n     " + std::string(first_different_column(before, after), ' ') + '^';
        ++shown_lines;
      }
    }
    ++i;
  }
  return text;
}

}  // namespace zarn::harness::detail
