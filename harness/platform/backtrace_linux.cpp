// Backtraces through the GNU C library's stack walker (execinfo), with demangled names where
// the symbol can be read.
#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "harness/platform/backtrace.hpp"

namespace zarn::harness::platform {

namespace {

// "binary(_ZN3foo3barEv+0x12) [0x55...]" -> "binary(foo::bar()+0x12) [0x55...]"
std::string demangle_frame(std::string_view frame) {
  std::size_t open = frame.find('(');
  std::size_t plus = frame.find('+', open == std::string_view::npos ? 0 : open);
  if (open == std::string_view::npos || plus == std::string_view::npos || plus <= open + 1) {
    return std::string(frame);
  }
  std::string mangled(frame.substr(open + 1, plus - open - 1));
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> plain(
      abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
  if (status != 0 || !plain) return std::string(frame);
  std::string text(frame.substr(0, open + 1));
  text += plain.get();
  text += frame.substr(plus);
  return text;
}

// Frames of the machinery that makes a failure and takes its stack: nobody
// reading a notice wants to see them.
bool is_failure_machinery(std::string_view frame) {
  constexpr std::string_view kMachinery[] = {
      "zarn::harness::platform::capture_backtrace", "zarn::harness::detail::backtrace_if_requested",
      "zarn::harness::Failure::Failure",            "zarn::harness::fail(",
      "zarn::harness::check(",                      "zarn::harness::check_eq<",
  };
  for (std::string_view name : kMachinery) {
    if (frame.find(name) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

std::string capture_backtrace(BacktraceStyle style) {
  constexpr int kMaxFrames = 128;
  constexpr int kShortFrames = 16;
  void* frames[kMaxFrames];
  int count = backtrace(frames, kMaxFrames);
  std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), &std::free);
  if (!symbols) return {};
  std::vector<std::string> shown;
  for (int i = 0; i < count; ++i) {
    std::string frame = demangle_frame(symbols.get()[i]);
    if (i == 0 || (shown.empty() && is_failure_machinery(frame))) continue;  // frame 0 is this function
    shown.push_back(std::move(frame));
  }
  std::size_t last = shown.size();
  if (style == BacktraceStyle::Short) last = std::min<std::size_t>(last, kShortFrames);
  std::string text;
  for (std::size_t i = 0; i < last; ++i) {
    text += "  " + std::to_string(i) + ": " + shown[i] + '\n';
  }
  if (last < shown.size()) text += "  (" + std::to_string(shown.size() - last) + " more frames)\n";
  return text;
}

}  // namespace zarn::harness::platform
