// Choosing the handler of a parsed command, and the echo that serves every
// command until it has an implementation of its own.
#include <cerrno>
#include <string>
#include <variant>

#include "zarn/cli/render/render.hpp"
#include "console.hpp"
#include "exit_status.hpp"
#include "handlers.hpp"
#include "output_failure.hpp"

namespace zarn {

int echo_command(const Context& context) {
  std::string line = zarn::cli::render(context.command);
  line += '\n';
  if (const int error = write_text(Stream::Out, line)) return output_failed(error);
  return kSuccess;
}

int dispatch(const zarn::cli::Commands& command) {
  const Context context{command};
  return std::visit(
      [&](const auto& variant) -> int {
        if constexpr (std::is_same_v<std::decay_t<decltype(variant)>, zarn::cli::Commands::Live>) {
          return std::visit([&](const auto& live) { return handle(live, context); }, variant.command.value);
        } else {
          return handle(variant, context);
        }
      },
      command.value);
}

}  // namespace zarn
