// Section paths: a tree of the sections a case's body met so far, which of
// them are finished, and the choice of the path each run takes.
//
// Each run enters, at every level, the first section not yet finished and
// passes over its siblings; a section is finished when every section met
// inside it is. A section whose body was left by an exception of its own is
// finished as well, unless the exception came out of a section inside it:
// sections after that one are only met on the next run.
#include "zarn/harness/section.hpp"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "harness/run/section_runs.hpp"

namespace zarn::harness {

namespace {

struct SectionNode {
  std::string name;
  const char* file = "";
  unsigned line = 0;
  SectionNode* parent = nullptr;
  std::vector<std::unique_ptr<SectionNode>> children;  // in the order met
  bool finished = false;
  unsigned entered_child_in_run = 0;    // the run in which a child was entered
  unsigned unwound_child_in_run = 0;    // the run in which a child was left by an exception

  bool children_finished() const {
    for (const auto& child : children) {
      if (!child->finished) return false;
    }
    return true;
  }
};

std::string path_of(const SectionNode* node) {
  std::string path;
  for (; node != nullptr && node->parent != nullptr; node = node->parent) {
    path.insert(0, node->parent->parent != nullptr ? "/" + node->name : node->name);
  }
  return path;
}

thread_local SectionRuns* tl_runs = nullptr;

// What a section scope outside a running case points at: entered, untracked.
SectionNode g_untracked;

}  // namespace

struct SectionTree {
  SectionNode root;
  SectionNode* current = &root;
  unsigned run = 1;
  bool entered_any = false;
  unsigned newly_finished = 0;
  std::string escaped_from;

  SectionNode* enter(std::string_view name, SourceLocation where) {
    SectionNode* parent = current;
    SectionNode* node = nullptr;
    for (const auto& child : parent->children) {
      if (child->line == where.line && child->name == name && std::string_view(child->file) == where.file) {
        node = child.get();
        break;
      }
    }
    if (node == nullptr) {
      auto made = std::make_unique<SectionNode>();
      made->name = name;
      made->file = where.file;
      made->line = where.line;
      made->parent = parent;
      node = parent->children.emplace_back(std::move(made)).get();
    }
    if (node->finished || parent->entered_child_in_run == run) return nullptr;
    parent->entered_child_in_run = run;
    current = node;
    entered_any = true;
    return node;
  }

  void leave(SectionNode* node, bool unwinding) {
    current = node->parent;
    bool through_child = node->unwound_child_in_run == run;
    if (unwinding) {
      node->parent->unwound_child_in_run = run;
      if (escaped_from.empty()) escaped_from = path_of(node);
    }
    if (!(unwinding && through_child) && node->children_finished()) {
      node->finished = true;
      ++newly_finished;
    }
  }
};

SectionRuns::SectionRuns() : previous_(tl_runs) { tl_runs = this; }

SectionRuns::~SectionRuns() { tl_runs = previous_; }

SectionTree& SectionRuns::tree() {
  if (!tree_) tree_ = std::make_unique<SectionTree>();
  return *tree_;
}

bool SectionRuns::another_run() {
  if (!tree_) return false;
  SectionTree& tree = *tree_;
  // An exception out of a section left the sections after it unmet: they
  // may still be there.
  bool unmet = tree.root.unwound_child_in_run == tree.run;
  bool more = tree.entered_any && tree.newly_finished > 0 &&
              (unmet || !tree.root.children_finished());
  tree.current = &tree.root;
  tree.entered_any = false;
  tree.newly_finished = 0;
  tree.escaped_from.clear();
  ++tree.run;
  return more;
}

std::string SectionRuns::escaped_from() const { return tree_ ? tree_->escaped_from : std::string(); }

std::string SectionRuns::current_path() const { return tree_ ? path_of(tree_->current) : std::string(); }

std::string current_section_path() { return tl_runs != nullptr ? tl_runs->current_path() : std::string(); }

namespace detail {

SectionScope::SectionScope(std::string_view name, SourceLocation where)
    : exceptions_(std::uncaught_exceptions()) {
  entered_ = tl_runs != nullptr ? static_cast<void*>(tl_runs->tree().enter(name, where)) : &g_untracked;
}

SectionScope::~SectionScope() {
  if (entered_ == nullptr || entered_ == &g_untracked || tl_runs == nullptr) return;
  tl_runs->tree().leave(static_cast<SectionNode*>(entered_), std::uncaught_exceptions() > exceptions_);
}

}  // namespace detail

}  // namespace zarn::harness
