// Splitting the harness's command-line words into options, option values and
// free words (filters), by the option table. Only the shape of the words is
// checked here; what the values mean is checked by the command line's reader.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "harness/options/option_table.hpp"
#include "harness/result.hpp"

namespace zarn::harness {

// The words of one command line, sorted by option.
class ScannedWords {
 public:
  // How often the option was given.
  std::size_t count(OptionId id) const { return slot(id).size(); }
  bool present(OptionId id) const { return count(id) != 0; }
  // The value of its first occurrence (empty for a flag); nothing when absent.
  std::optional<std::string> value(OptionId id) const;
  // The values of every occurrence, in command-line order.
  const std::vector<std::string>& values(OptionId id) const { return slot(id); }
  // The words that are neither options nor option values, in order.
  const std::vector<std::string>& free_words() const { return free_; }

  void add(OptionId id, std::string value) { slot(id).push_back(std::move(value)); }
  void add_free(std::string word) { free_.push_back(std::move(word)); }

 private:
  std::vector<std::string>& slot(OptionId id) { return by_option_[static_cast<std::size_t>(id)]; }
  const std::vector<std::string>& slot(OptionId id) const {
    return by_option_[static_cast<std::size_t>(id)];
  }

  // A flag's occurrences hold empty values.
  std::array<std::vector<std::string>, kOptionCount> by_option_;
  std::vector<std::string> free_;
};

// Scans `words` (the command line without the program's path). Long options take
// their value after "=" or as the next word; short ones attached or as the next
// word; short flags may be grouped ("-hq"); "--" makes every later word free; a
// lone "-" is a free word. The next word is taken as a value whatever it looks like.
//
// Errors, the first one met in word order: "Unrecognized option: 'NAME'",
// "Argument to option 'NAME' missing", "Option 'NAME' does not take an argument"
// (NAME as written, without hyphens); then, once every word is scanned, the
// first option in table order given twice that may not be: "Option 'NAME' given
// more than once" (NAME the option's long name, when it has one). Never prints.
Result<ScannedWords> scan_words(std::span<const std::string> words);

}  // namespace zarn::harness
