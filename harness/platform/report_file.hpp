// The files the harness writes its reports into (the JUnit report, the log).
// Each is open only for the moment it is written, and close-on-exec: no
// process a case starts inherits one, and no descriptor a case closes,
// replaces or opens while it runs is one of them. Everything here depends on
// the operating system.
#pragma once

#include <string>
#include <string_view>

#include "harness/result.hpp"

namespace zarn::harness::platform {

// Removes any file at `path`, and makes sure a file can be made beside it:
// for a report written whole at the end, so that a run that ends before then
// leaves no file (not even an older run's), and one whose report could not be
// written learns so before any case runs. The error is the system's reason
// ("No such file or directory (os error 2)").
Result<void> clear_for_whole_file(const std::string& path);

// Writes `content` into a new file beside `path` and renames it to `path`
// once it is all there: a reader finds either the whole text at `path` or
// no file. The error is the system's reason.
Result<void> write_whole_file(const std::string& path, std::string_view content);

// Makes the file at `path` empty, creating it when missing.
Result<void> create_empty_file(const std::string& path);

// Appends `text` to the file at `path` (created when missing) in one write.
Result<void> append_to_file(const std::string& path, std::string_view text);

}  // namespace zarn::harness::platform
