// The match result of one command level.
#include "zarn/cmdline/matches.hpp"

#include <algorithm>

namespace zarn::cmdline {

// Holds one command level's records and owns the level of its chosen subcommand, so nested
// subcommands form a chain drawing on one memory resource. Taking a value marks its record rather
// than erasing it, and lookups pass over marked records.
Matches::~Matches() = default;

// The size and alignment must match what set_subcommand allocated with.
void ReleaseLevel::operator()(Matches* level) const {
  level->~Matches();
  resource->deallocate(level, sizeof(Matches), alignof(Matches));
}

Matches& Matches::set_subcommand(std::string_view name) {
  std::pmr::memory_resource* resource = values_.get_allocator().resource();
  void* place = resource->allocate(sizeof(Matches), alignof(Matches));
  subcommand_name_ = name;
  subcommand_ = {::new (place) Matches(resource), ReleaseLevel{resource}};
  return *subcommand_;
}

bool Matches::contains(std::string_view id) const {
  return std::any_of(values_.begin(), values_.end(),
                     [&](const Record& v) { return !v.taken && same_id(v.id, id); });
}

std::optional<std::string_view> Matches::subcommand_name() const {
  if (!subcommand_) return std::nullopt;
  return subcommand_name_;
}

std::optional<SubcommandMatch> Matches::take_subcommand() {
  if (!subcommand_) return std::nullopt;
  // The level is moved out first, since the reset below destroys it and frees its storage.
  SubcommandMatch taken{subcommand_name_, std::move(*subcommand_)};
  subcommand_.reset();
  subcommand_name_ = {};
  return taken;
}

Matches::Record* Matches::take_record(std::string_view id, ValueType type) {
  for (auto value = values_.begin(); value != values_.end(); ++value) {
    if (value->taken || !same_id(value->id, id)) continue;
    assert(value->type == type && "take with a type other than the argument's definition");
    (void)type;
    Record* taken = &*value;
    taken->taken = true;
    // An id split over records 0 and 2 has both marked, so a second take returns nullptr.
    for (++value; value != values_.end(); ++value) {
      if (same_id(value->id, id)) value->taken = true;
    }
    return taken;
  }
  return nullptr;
}

}  // namespace zarn::cmdline
