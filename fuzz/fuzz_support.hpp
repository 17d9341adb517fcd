// Helpers shared by the fuzz targets: checks that stop the run with a reason,
// splitting the fuzzer's bytes into words, a UTF-8 decoder written apart from
// the product's own (so that it can judge it), and a guard that notices
// anything written to the standard streams.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace fuzz {

// Stops the run when `condition` does not hold; libFuzzer then keeps the input.
inline void require(bool condition, std::string_view what, std::string_view detail = {}) {
  if (condition) return;
  std::fprintf(stderr, "property violated: %.*s\n%.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// The bytes split at NUL into words. A trailing NUL gives a last empty word, so
// every vector of words, empty ones included, can be expressed.
inline std::vector<std::string> split_words(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= input.size(); ++i) {
    if (i == input.size() || input[i] == '\0') {
      if (i > start || i < input.size()) words.emplace_back(input.substr(start, i - start));
      start = i + 1;
    }
  }
  return words;
}

// One code point decoded from well-formed UTF-8, or nothing for an ill-formed
// sequence (overlong, surrogate, above U+10FFFF, cut short, stray byte).
struct Decoded {
  char32_t code_point;
  std::size_t length;
};

inline std::optional<Decoded> decode_utf8(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[pos + i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) return Decoded{lead, 1};
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (pos + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  return Decoded{value, length};
}

inline bool is_valid_utf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::optional<Decoded> d = decode_utf8(text, pos);
    if (!d) return false;
    pos += d->length;
  }
  return true;
}

// Appends `code_point` in UTF-8; surrogates are encoded like any other value,
// so that a text holding unpaired ones can still be compared byte by byte.
inline void append_utf8(std::string& out, char32_t code_point) {
  const auto put = [&](std::uint32_t bits) { out += static_cast<char>(bits); };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    put(0xC0 | (code_point >> 6));
    put(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    put(0xE0 | (code_point >> 12));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else {
    put(0xF0 | (code_point >> 18));
    put(0x80 | ((code_point >> 12) & 0x3F));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  }
}

// While alive, the standard output and error descriptors point at a scratch
// file; `written()` tells how many bytes landed there (the C and C++ stream
// buffers flushed first). The run's own diagnostics go to the real streams
// again once the guard is gone, so check after it ends.
class StandardStreamsGuard {
 public:
  StandardStreamsGuard() {
    std::fflush(stdout);
    std::fflush(stderr);
    // One scratch file for the whole run, emptied each time: cheaper than a
    // new file per input.
    static std::FILE* const scratch = std::tmpfile();
    require(scratch != nullptr, "a scratch file for the standard streams");
    scratch_ = scratch;
    require(ftruncate(fileno(scratch_), 0) == 0 && lseek(fileno(scratch_), 0, SEEK_SET) == 0,
            "emptying the scratch file");
    saved_out_ = dup(1);
    saved_err_ = dup(2);
    dup2(fileno(scratch_), 1);
    dup2(fileno(scratch_), 2);
  }
  ~StandardStreamsGuard() { restore(); }
  StandardStreamsGuard(const StandardStreamsGuard&) = delete;
  StandardStreamsGuard& operator=(const StandardStreamsGuard&) = delete;

  // Restores the descriptors and returns how many bytes were written meanwhile.
  std::size_t written() {
    restore();
    return written_;
  }

 private:
  void restore() {
    if (scratch_ == nullptr) return;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    struct stat info {};
    fstat(fileno(scratch_), &info);
    written_ = static_cast<std::size_t>(info.st_size);
    dup2(saved_out_, 1);
    dup2(saved_err_, 2);
    close(saved_out_);
    close(saved_err_);
    scratch_ = nullptr;
  }

  std::FILE* scratch_ = nullptr;
  int saved_out_ = -1;
  int saved_err_ = -1;
  std::size_t written_ = 0;
};

}  // namespace fuzz
