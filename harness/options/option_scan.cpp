// The word scanner: option forms, grouping, "--", and the four shape refusals.
#include "harness/options/option_scan.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace zarn::harness {

namespace {

Error unrecognized(std::string_view name) {
  return {"Unrecognized option: '" + std::string(name) + "'"};
}
Error argument_missing(std::string_view name) {
  return {"Argument to option '" + std::string(name) + "' missing"};
}
Error given_more_than_once(std::string_view name) {
  return {"Option '" + std::string(name) + "' given more than once"};
}
Error takes_no_argument(std::string_view name) {
  return {"Option '" + std::string(name) + "' does not take an argument"};
}

const OptionRow* find_long(std::string_view name) {
  // A row without a long name holds an empty one, which an empty name would match. With this test
  // "--=x" is refused as unrecognized.
  if (name.empty()) return nullptr;
  for (const OptionRow& option : option_table()) {
    if (option.long_name == name) return &option;
  }
  return nullptr;
}

const OptionRow* find_short(std::string_view name) {
  for (const OptionRow& option : option_table()) {
    // Rows without a short name are skipped, so an empty name finds nothing here either.
    if (!option.short_name.empty() && option.short_name == name) return &option;
  }
  return nullptr;
}

// The length of the character starting at `text[at]`, so that an unknown short
// option written with a multi-byte character is named whole in the refusal.
std::size_t character_length(std::string_view text, std::size_t at) {
  // Reads the length from the UTF-8 lead byte: 0xC3 announces two bytes. ASCII and stray
  // continuation bytes count as one, so the result is at least 1 and short_group always moves
  // forward.
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  if (lead >= 0xF0) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = 3;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  // A character cut off at the end of the word must not reach past it.
  return std::min(length, text.size() - at);
}

// Walks the words once. `at_` is shared by the methods: run() moves it past each word before
// handling it, and give() moves it again when an option takes the next word as its value. take()
// empties the scanner, so it is called last, after a successful run().
class Scanner {
 public:
  explicit Scanner(std::span<const std::string> words) : words_(words) {}

  Result<void> run() {
    while (at_ < words_.size()) {
      const std::string& word = words_[at_++];
      // The order of these tests matters: "--" also starts with "--" and would otherwise be read
      // as a long option with an empty name. The size test further down leaves a lone "-" to the
      // free words, where an empty word goes too.
      if (word == "--") {
        while (at_ < words_.size()) scanned_.add_free(words_[at_++]);
      } else if (word.starts_with("--")) {
        if (Result<void> read = long_option(std::string_view(word).substr(2)); !read) return read;
      } else if (word.size() > 1 && word.front() == '-') {
        if (Result<void> read = short_group(std::string_view(word).substr(1)); !read) return read;
      } else {
        scanned_.add_free(word);
      }
    }
    // Runs after all words are read, so an error in a word's shape is reported before a
    // repetition. Flags are counted as well, since each occurrence stores an empty value.
    for (const OptionRow& option : option_table()) {
      if (option.kind != ValueKind::Repeatable && scanned_.count(option.id) > 1) {
        return given_more_than_once(option.name());
      }
    }
    return {};
  }

  ScannedWords take() { return std::move(scanned_); }

 private:
  // `body` is the word after "--": "name" or "name=value".
  Result<void> long_option(std::string_view body) {
    // Only the first "=" splits: "--skip=a=b" gives the name "skip" and the value "a=b".
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const OptionRow* option = find_long(name);
    if (option == nullptr) return unrecognized(name);
    std::optional<std::string> attached;
    // "--skip=" attaches an empty value, which is not the same as none: give() then leaves the
    // next word alone.
    if (equals != std::string_view::npos) attached = std::string(body.substr(equals + 1));
    return give(*option, name, std::move(attached));
  }

  // `group` is the word after "-": flags, possibly ending in an option whose
  // value is the rest of the word ("-qZunstable-options").
  Result<void> short_group(std::string_view group) {
    std::size_t at = 0;
    while (at < group.size()) {
      const std::string_view name = group.substr(at, character_length(group, at));
      at += name.size();
      const OptionRow* option = find_short(name);
      if (option == nullptr) return unrecognized(name);
      // The first option that takes a value ends the group. In "-qZunstable-options", "q" is added
      // as a flag and "Z" takes the rest; with nothing left in the word, give() turns to the next
      // one. An "=" after the letter stays part of the value.
      if (option->kind != ValueKind::Flag) {
        std::optional<std::string> attached;
        if (at < group.size()) attached = std::string(group.substr(at));
        return give(*option, name, std::move(attached));
      }
      scanned_.add(option->id, {});
    }
    return {};
  }

  Result<void> give(const OptionRow& option, std::string_view written,
                    std::optional<std::string> attached) {
    if (option.kind == ValueKind::Flag) {
      // Reached only from long options such as "--help=x", because short_group adds its flags
      // itself.
      if (attached) return takes_no_argument(written);
      scanned_.add(option.id, {});
      return {};
    }
    if (attached) {
      scanned_.add(option.id, std::move(*attached));
      return {};
    }
    // `at_` already points past the option's own word, so reaching the end means no word is left
    // to be the value.
    if (at_ >= words_.size()) return argument_missing(written);
    scanned_.add(option.id, words_[at_++]);
    return {};
  }

  // A view of the caller's words, which must outlive the scan; the results hold copies.
  std::span<const std::string> words_;
  std::size_t at_ = 0;
  ScannedWords scanned_;
};

}  // namespace

std::optional<std::string> ScannedWords::value(OptionId id) const {
  const std::vector<std::string>& given = slot(id);
  // Keeps an absent option apart from a flag that was given, whose value is an empty string.
  if (given.empty()) return std::nullopt;
  return given.front();
}

Result<ScannedWords> scan_words(std::span<const std::string> words) {
  Scanner scanner(words);
  // On failure the words sorted so far are dropped with the scanner and only the error is passed
  // on.
  if (Result<void> scanned = scanner.run(); !scanned) return std::move(scanned).cause();
  return scanner.take();
}

}  // namespace zarn::harness
