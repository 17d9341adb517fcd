// The match result of one command level.
#include "cmdline/matches.hpp"

#include <algorithm>

namespace cmdline {

Matches::~Matches() = default;

Matches& Matches::set_subcommand(std::string_view name, Matches matches) {
  subcommand_name_ = name;
  subcommand_ = std::make_unique<Matches>(std::move(matches));
  return *subcommand_;
}

bool Matches::contains(std::string_view id) const {
  return std::any_of(values_.begin(), values_.end(), [&](const Value& v) { return !v.taken && v.id == id; });
}

std::optional<std::string_view> Matches::subcommand_name() const {
  if (!subcommand_) return std::nullopt;
  return subcommand_name_;
}

std::optional<SubcommandMatch> Matches::take_subcommand() {
  if (!subcommand_) return std::nullopt;
  SubcommandMatch taken{subcommand_name_, std::move(*subcommand_)};
  subcommand_.reset();
  subcommand_name_ = {};
  return taken;
}

void Matches::mark_taken(std::string_view id) {
  for (Value& v : values_) {
    if (v.id == id) v.taken = true;
  }
}

}  // namespace cmdline
