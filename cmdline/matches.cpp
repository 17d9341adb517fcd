// The match result of one command level.
#include "cmdline/matches.hpp"

#include <algorithm>

namespace cmdline {

Matches::~Matches() = default;

void ReleaseLevel::operator()(Matches* level) const {
  level->~Matches();
  resource->deallocate(level, sizeof(Matches), alignof(Matches));
}

Matches& Matches::set_subcommand(std::string_view name) {
  return set_subcommand(name, Matches(values_.get_allocator().resource()));
}

Matches& Matches::set_subcommand(std::string_view name, Matches matches) {
  std::pmr::memory_resource* resource = values_.get_allocator().resource();
  void* place = resource->allocate(sizeof(Matches), alignof(Matches));
  subcommand_name_ = name;
  subcommand_ = {::new (place) Matches(std::move(matches)), ReleaseLevel{resource}};
  return *subcommand_;
}

bool Matches::contains(std::string_view id) const {
  return std::any_of(values_.begin(), values_.end(),
                     [&](const Value& v) { return !v.taken && same_id(v.id, id); });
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

}  // namespace cmdline
