// Cases generated from a list of values: one case per value, each listed,
// filtered and reported like any other case.
//
//   constexpr int kSizes[] = {0, 1, 1000};
//   HARNESS_VALUES(grows_to, kSizes, size) {   // grows_to/0, grows_to/1, grows_to/1000
//     HARNESS_CHECK(Buffer(size).size() == size);
//   }
//
// A case is named after its value as `zarn::harness::text_of` shows it (text
// without its quotes) when every value of the list shows in at most 32
// printable characters without spaces, and no two alike; otherwise every
// case of the list is named after its value's position, from 0
// (`parses/0`, `parses/1`, ...). The values must live as long as the program
// (an array or container with static storage), as a table's rows do.
#pragma once

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/harness/case.hpp"
#include "zarn/harness/source_location.hpp"
#include "zarn/harness/text.hpp"

namespace zarn::harness::detail {

// Adds one case per value, named "<name>/<label>" when every label will do,
// else "<name>/<position>".
void register_values(std::string_view name, const std::vector<std::string>& labels,
                     const std::vector<const void*>& values, RowFn function, SourceLocation where,
                     Grouping grouping);

template <class T>
std::string value_label(const T& value) {
  if constexpr (std::is_convertible_v<const T&, std::string_view> && !std::is_pointer_v<T>) {
    return std::string(std::string_view(value));
  } else {
    return text_of(value);
  }
}

template <class Values>
struct ValuesRegistrar {
  ValuesRegistrar(std::string_view name, const Values& values, RowFn function, SourceLocation where,
                  Grouping grouping) {
    std::vector<std::string> labels;
    std::vector<const void*> pointers;
    for (const auto& value : values) {
      labels.push_back(value_label(value));
      pointers.push_back(static_cast<const void*>(&value));
    }
    register_values(name, labels, pointers, function, where, grouping);
  }
};

}  // namespace zarn::harness::detail

// One case per value of `values`; the body sees the value as `value_name`.
// A suite and tags may follow, as with the other case macros.
#define HARNESS_VALUES(name, values, value_name, ...)                                         \
  static void harness_values_##name(const ::zarn::harness::detail::RowOf<decltype(values)>& value_name); \
  static const ::zarn::harness::detail::ValuesRegistrar<decltype(values)> harness_registrar_##name{ \
      #name, values,                                                                          \
      [](const void* harness_value) {                                                         \
        harness_values_##name(                                                                \
            *static_cast<const ::zarn::harness::detail::RowOf<decltype(values)>*>(harness_value)); \
      },                                                                                      \
      HARNESS_DETAIL_HERE, ::zarn::harness::detail::Grouping{__VA_ARGS__}};                   \
  static void harness_values_##name(const ::zarn::harness::detail::RowOf<decltype(values)>& value_name)
