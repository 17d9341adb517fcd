// Help and version requests, laid out from their tree when they are read.
#include <string>
#include <utility>

#include "zarn/cmdline/command_tree.hpp"
#include "zarn/cmdline/help_format.hpp"
#include "zarn/cmdline/invocation.hpp"
#include "zarn/cmdline/parse_error.hpp"

namespace zarn::cmdline {

// Makes help and version requests that hold no text yet, only the tree's address, the node, the
// width and the program name. The text is produced from these when it is read: lay_out_request
// stores it in message_, while request_text returns a layout for another width and leaves message_
// alone. The tree must therefore outlive the request and its copies for as long as their text may
// be laid out.
ParseError ParseError::request_from(ParseErrorKind kind, const CommandTree& tree, std::uint32_t node,
                                    const Invocation& invocation) {
  ParseError request(kind, std::string());
  request.pending_request_ = true;
  request.source_.tree = &tree;
  request.source_.node = node;
  request.source_.help_width = invocation.help_width;
  request.source_.program = invocation.program;
  return request;
}

ParseError ParseError::help_requested(const CommandTree& tree, std::uint32_t node, const Invocation& invocation) {
  return request_from(ParseErrorKind::HelpRequested, tree, node, invocation);
}

ParseError ParseError::help_on_bare_command(const CommandTree& tree, std::uint32_t node,
                                            const Invocation& invocation) {
  return request_from(ParseErrorKind::HelpOnBareCommand, tree, node, invocation);
}

ParseError ParseError::version_requested(const CommandTree& tree, const Invocation& invocation) {
  return request_from(ParseErrorKind::VersionRequested, tree, tree.root_id(), invocation);
}

std::string ParseError::lay_out(std::size_t help_width) const {
  Invocation invocation;
  invocation.program = source_.program;
  invocation.help_width = help_width;
  if (kind_ == ParseErrorKind::VersionRequested) return version_text(*source_.tree, invocation);
  return help_text(*source_.tree, source_.node, invocation);
}

void ParseError::lay_out_request() const {
  // Stored before the flag is cleared, so if the layout throws, the request stays pending and can
  // be laid out again.
  message_ = lay_out(source_.help_width);
  pending_request_ = false;
}

std::string ParseError::request_text(std::size_t help_width) const {
  // Without a tree there is nothing to lay out again, so the stored message is returned whatever
  // the width.
  if (source_.tree == nullptr) return message_;
  return lay_out(help_width);
}

}  // namespace zarn::cmdline
