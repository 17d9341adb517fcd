// What the coordinator holds of one worker process: the process with its
// pipes, and the file its cases' output lands in. Each owner ends or closes
// what it holds when it goes, so that no path out of the coordinator, early
// returns and failures included, leaves a worker running or a descriptor open.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include "harness/platform/output_file.hpp"
#include "harness/platform/worker_process.hpp"
#include "harness/result.hpp"

namespace zarn::harness {

// A worker's output file; closed when it goes.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { platform::close_output_file(descriptor_); }
  OutputFile(OutputFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  OutputFile& operator=(OutputFile&& other) noexcept {
    if (this != &other) {
      platform::close_output_file(descriptor_);
      descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
  }

  static Result<OutputFile> create() {
    Result<int> created = platform::create_output_file();
    if (!created) return std::move(created).cause();
    OutputFile file;
    file.descriptor_ = created.value();
    return file;
  }

  bool open() const { return descriptor_ >= 0; }
  int descriptor() const { return descriptor_; }  // -1 when none is open
  std::uint64_t size() const { return platform::output_file_size(descriptor_); }
  // Appends the bytes [from, to) to `text`, held to what the file holds now.
  void read(std::uint64_t from, std::uint64_t to, std::string& text) const {
    platform::read_output_file(descriptor_, from, to, text);
  }

 private:
  int descriptor_ = -1;
};

// A worker process and its pipes; ended (and its group with it) when it goes.
class WorkerHandle {
 public:
  WorkerHandle() = default;
  ~WorkerHandle() { stop(); }
  WorkerHandle(WorkerHandle&& other) noexcept : process_(std::exchange(other.process_, {})) {}
  WorkerHandle& operator=(WorkerHandle&& other) noexcept {
    if (this != &other) {
      stop();
      process_ = std::exchange(other.process_, {});
    }
    return *this;
  }

  // Whether it has a process that was not yet waited for.
  bool live() const { return process_.pid >= 0; }
  const platform::WorkerProcess& process() const { return process_; }
  platform::WorkerProcess& process() { return process_; }

  // Ends it at once if it still runs, waits for it and closes the pipes.
  void stop() {
    if (live() || process_.to_worker >= 0 || process_.from_worker >= 0) platform::stop_worker(process_);
  }
  // Closes the pipes and waits for it to end by itself.
  void wait() { platform::wait_for_worker(process_); }
  // Ends it at once if it still runs and waits for it, keeping the pipes
  // open: what it answered before it ended can still be read.
  void kill() { platform::kill_and_reap_worker(process_); }
  // Gives it `grace` to end by itself, then ends it, and waits for it,
  // keeping the pipes open; `ended` says whether it ended by itself.
  platform::ProcessEnd settle(std::chrono::milliseconds grace, bool& ended) {
    return platform::settle_worker(process_, grace, ended);
  }
  // Whether it has ended, without waiting.
  bool has_ended() const { return platform::worker_has_ended(process_); }

 private:
  platform::WorkerProcess process_;
};

}  // namespace zarn::harness
