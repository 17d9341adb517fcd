// The match result of one command level.
#include "zarn/cmdline/matches.hpp"

#include <algorithm>

namespace zarn::cmdline {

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

Matches::Value* Matches::take_record(std::string_view id, ValueType type) {
  for (auto value = values_.begin(); value != values_.end(); ++value) {
    if (value->taken || !same_id(value->id, id)) continue;
    assert(value->type == type && "take with a type other than the argument's definition");
    (void)type;
    Value* taken = &*value;
    taken->taken = true;
    for (++value; value != values_.end(); ++value) {
      if (same_id(value->id, id)) value->taken = true;
    }
    return taken;
  }
  return nullptr;
}

bool Matches::take_into(std::string& out, std::string_view id) {
  Value* value = take_record(id, ValueType::Text);
  if (!value) return false;
  out = std::move(value->is_list ? value->words.front() : value->text);
  return true;
}

bool Matches::take_into(std::filesystem::path& out, std::string_view id) {
  Value* value = take_record(id, ValueType::Path);
  if (!value) return false;
  out = std::filesystem::path(std::move(value->is_list ? value->words.front() : value->text));
  return true;
}

bool Matches::take_into(std::uint64_t& out, std::string_view id) {
  Value* value = take_record(id, ValueType::U64);
  if (!value) return false;
  out = value->number;
  return true;
}

bool Matches::take_into(std::uint32_t& out, std::string_view id) {
  Value* value = take_record(id, ValueType::U32);
  if (!value) return false;
  out = static_cast<std::uint32_t>(value->number);
  return true;
}

bool Matches::take_into(bool& out, std::string_view id) {
  Value* value = take_record(id, ValueType::Bool);
  if (!value) return false;
  out = value->number != 0;
  return true;
}

bool Matches::take_all_into(std::vector<std::string>& out, std::string_view id) {
  std::optional<std::vector<std::string>> words = take_all<std::string>(id);
  if (!words) return false;
  out = std::move(*words);
  return true;
}

}  // namespace zarn::cmdline
