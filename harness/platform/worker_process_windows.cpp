// Worker processes on Windows, which cannot fork: a worker is the test
// program started again by CreateProcessW, with the coordinator's command
// line, working directory and environment, plus one private setting naming
// the two pipe ends it inherits. It inherits those, its output file (its
// standard output and error) and the shared memory, and no other handle,
// through an explicit list. Each worker runs in a job object of its own:
// ending the job ends the worker and every process its cases started, and
// closing the job's last handle does the same should the coordinator die.
//
// A crash in a worker ends it at once with the exception's code as its exit
// status (an abort with STATUS_FATAL_APP_EXIT), without the system's error
// reporting, so that the coordinator can name what ended it. The descriptor
// calls below serve any descriptor of the C library.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "harness/platform/exception_name_windows.hpp"
#include "harness/platform/shared_memory_windows.hpp"
#include "harness/platform/worker_process.hpp"

namespace zarn::harness::platform {

namespace {

// The private setting: "<requests handle>,<answers handle>", in the new
// process's environment only.
constexpr wchar_t kWorkerSetting[] = L"HARNESS_WORKER_HANDLES";

// The status of a worker an abort ended (abort and std::terminate raise no
// exception): the code the system's own C runtime gives a fatal exit.
constexpr DWORD kAbortStatus = 0x40000015;  // STATUS_FATAL_APP_EXIT

// The status a stopped worker ends with; its coordinator knows why it did.
constexpr UINT kStoppedStatus = 1;

// What the coordinator holds of a worker besides its pipes.
struct Held {
  HANDLE process = nullptr;
  HANDLE job = nullptr;
};

std::map<int, Held>& held_workers() {
  static std::map<int, Held> workers;
  return workers;
}

Held held_of(const WorkerProcess& worker) {
  const auto found = held_workers().find(worker.pid);
  return found == held_workers().end() ? Held{} : found->second;
}

std::string os_error(const char* what, DWORD code = GetLastError()) {
  return std::string(what) + ": os error " + std::to_string(code);
}

void close_descriptor(int& descriptor) {
  if (descriptor >= 0) _close(descriptor);
  descriptor = -1;
}

// Handles made while a worker starts, closed whatever becomes of it.
struct Handles {
  std::vector<HANDLE> owned;
  HANDLE keep(HANDLE handle) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) owned.push_back(handle);
    return handle;
  }
  void release(HANDLE handle) { owned.erase(std::remove(owned.begin(), owned.end(), handle), owned.end()); }
  ~Handles() {
    for (HANDLE handle : owned) CloseHandle(handle);
  }
};

// An inheritable copy of one of this process's standard handles, or nullptr.
HANDLE inheritable_copy(DWORD which, Handles& handles) {
  HANDLE own = GetStdHandle(which);
  HANDLE copy = nullptr;
  if (own == nullptr || own == INVALID_HANDLE_VALUE ||
      !DuplicateHandle(GetCurrentProcess(), own, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
    return nullptr;
  }
  return handles.keep(copy);
}

std::wstring own_program() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

ProcessEnd end_of(DWORD code) {
  // Codes of the error class are exceptions (0xc0000005); the rest are exit
  // statuses, told as the unsigned numbers they are.
  const bool exception = (code & 0xC0000000u) == 0xC0000000u || code == kAbortStatus;
  return {exception, static_cast<int>(code)};
}

// Waits for the worker to end, ends what is left of its job, and lets go of
// both.
ProcessEnd reap(WorkerProcess& worker) {
  const Held held = held_of(worker);
  held_workers().erase(worker.pid);
  worker.pid = -1;
  close_descriptor(worker.watch);
  if (held.process == nullptr) return {};
  WaitForSingleObject(held.process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(held.process, &code);
  if (held.job != nullptr) {
    TerminateJobObject(held.job, kStoppedStatus);
    CloseHandle(held.job);
  }
  CloseHandle(held.process);
  return end_of(code);
}

void end_now(const WorkerProcess& worker) {
  const Held held = held_of(worker);
  if (held.job != nullptr) TerminateJobObject(held.job, kStoppedStatus);
  // Also the worker itself, should it not be in its job.
  if (held.process != nullptr) TerminateProcess(held.process, kStoppedStatus);
}

// In a worker: a crash ends the process here and now with its code. A
// handler the program put in place for the crash's signal runs first, as the
// C runtime's filter calls it.
LPTOP_LEVEL_EXCEPTION_FILTER g_runtime_filter = nullptr;

LONG WINAPI end_on_crash(EXCEPTION_POINTERS* pointers) {
  if (g_runtime_filter != nullptr && g_runtime_filter(pointers) == EXCEPTION_CONTINUE_EXECUTION) {
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  TerminateProcess(GetCurrentProcess(), pointers->ExceptionRecord->ExceptionCode);
  return EXCEPTION_CONTINUE_SEARCH;
}

// A stack overflow leaves no stack for the frames' handlers: taken first.
LONG WINAPI end_on_stack_overflow(EXCEPTION_POINTERS* pointers) {
  const DWORD code = pointers->ExceptionRecord->ExceptionCode;
  if (code == EXCEPTION_STACK_OVERFLOW) TerminateProcess(GetCurrentProcess(), code);
  return EXCEPTION_CONTINUE_SEARCH;
}

extern "C" void end_on_abort(int) { TerminateProcess(GetCurrentProcess(), kAbortStatus); }

void end_crashes_at_once() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  g_runtime_filter = SetUnhandledExceptionFilter(&end_on_crash);
  AddVectoredExceptionHandler(1, &end_on_stack_overflow);
  std::signal(SIGABRT, &end_on_abort);
}

// This process's environment with the private setting added, as a block for
// CreateProcessW, kept in the order of names the system keeps. Made apart
// from this process's own environment, which another thread may be starting
// a worker from at the same time.
std::wstring environment_with_setting(const std::wstring& value) {
  const std::wstring name = kWorkerSetting;
  const std::wstring entry = name + L"=" + value;
  std::vector<std::wstring> entries;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* at = block; *at != L'\0'; at += std::wcslen(at) + 1) entries.emplace_back(at);
    FreeEnvironmentStringsW(block);
  }
  auto name_of = [](const std::wstring& line) {
    // Entries such as "=C:=C:\\" start with '=': their name runs to the next one.
    const std::size_t equals = line.find(L'=', 1);
    return line.substr(0, equals);
  };
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const std::wstring& line) { return _wcsicmp(name_of(line).c_str(), name.c_str()) == 0; }),
                entries.end());
  const auto place = std::find_if(entries.begin(), entries.end(), [&](const std::wstring& line) {
    return _wcsicmp(name_of(line).c_str(), name.c_str()) > 0;
  });
  entries.insert(place, entry);
  std::wstring environment;
  for (const std::wstring& line : entries) {
    environment += line;
    environment += L'\0';
  }
  environment += L'\0';
  return environment;
}

bool parse_handle(const char*& at, const char* end, HANDLE& handle) {
  std::uintptr_t value = 0;
  const auto [next, error] = std::from_chars(at, end, value);
  if (error != std::errc() || value == 0) return false;
  at = next;
  handle = reinterpret_cast<HANDLE>(value);
  return true;
}

}  // namespace

bool workers_start_afresh() { return true; }

Result<void> start_worker(WorkerProcess& worker, int output, std::span<const int>, WorkerBody, void*,
                          std::string_view handover) {
  worker = WorkerProcess{};
  Handles handles;
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE requests_read = nullptr;
  HANDLE requests_write = nullptr;
  HANDLE answers_read = nullptr;
  HANDLE answers_write = nullptr;
  // Room for the whole handover, so that writing it never waits for the worker.
  const DWORD request_room = static_cast<DWORD>(std::min<std::size_t>(handover.size() + 64, 64u << 20));
  if (!CreatePipe(&requests_read, &requests_write, &inheritable, request_room)) {
    return Error{os_error("failed to make a pipe")};
  }
  handles.keep(requests_read);
  handles.keep(requests_write);
  if (!CreatePipe(&answers_read, &answers_write, &inheritable, 64 * 1024)) {
    return Error{os_error("failed to make a pipe")};
  }
  handles.keep(answers_read);
  handles.keep(answers_write);
  SetHandleInformation(requests_write, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(answers_read, HANDLE_FLAG_INHERIT, 0);

  // The worker's own handle on its output file: its writing position is not
  // the coordinator's reading one.
  HANDLE child_output = nullptr;
  HANDLE child_error = nullptr;
  if (output >= 0) {
    const auto own = reinterpret_cast<HANDLE>(_get_osfhandle(output));
    child_output = handles.keep(ReOpenFile(own, GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0));
    if (child_output == INVALID_HANDLE_VALUE) return Error{os_error("failed to open the output file for a worker")};
    SetHandleInformation(child_output, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    child_error = child_output;
  } else {
    child_output = inheritable_copy(STD_OUTPUT_HANDLE, handles);
    child_error = inheritable_copy(STD_ERROR_HANDLE, handles);
  }
  HANDLE child_input = inheritable_copy(STD_INPUT_HANDLE, handles);

  std::vector<HANDLE> inherited = {requests_read, answers_write};
  for (HANDLE handle : {child_output, child_error, child_input}) {
    if (handle != nullptr && std::find(inherited.begin(), inherited.end(), handle) == inherited.end()) {
      inherited.push_back(handle);
    }
  }
  for (void* section : shared_memory_handles()) inherited.push_back(static_cast<HANDLE>(section));

  SIZE_T list_size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
  auto list_memory = std::make_unique<char[]>(list_size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_memory.get());
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &list_size)) {
    return Error{os_error("failed to start a worker process")};
  }
  struct ListEnd {
    LPPROC_THREAD_ATTRIBUTE_LIST list;
    ~ListEnd() { DeleteProcThreadAttributeList(list); }
  } list_end{attributes};
  if (!UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                 inherited.size() * sizeof(HANDLE), nullptr, nullptr)) {
    return Error{os_error("failed to start a worker process")};
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = child_input;
  startup.StartupInfo.hStdOutput = child_output;
  startup.StartupInfo.hStdError = child_error;
  startup.lpAttributeList = attributes;

  HANDLE job = handles.keep(CreateJobObjectW(nullptr, nullptr));
  if (job == nullptr) return Error{os_error("failed to make a job object for a worker process")};
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags =
      JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

  const std::wstring program = own_program();
  std::wstring command_line = GetCommandLineW();
  std::wstring environment = environment_with_setting(
      std::to_wstring(reinterpret_cast<std::uintptr_t>(requests_read)) + L"," +
      std::to_wstring(reinterpret_cast<std::uintptr_t>(answers_write)));
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT,
                      environment.data(), nullptr, &startup.StartupInfo, &started)) {
    return Error{os_error("failed to start a worker process")};
  }
  handles.keep(started.hThread);
  if (!AssignProcessToJobObject(job, started.hProcess)) {
    const DWORD error = GetLastError();
    TerminateProcess(started.hProcess, kStoppedStatus);
    WaitForSingleObject(started.hProcess, INFINITE);
    CloseHandle(started.hProcess);
    return Error{os_error("failed to put a worker process in a job object", error)};
  }
  ResumeThread(started.hThread);

  // The handover goes first on the request pipe, its size before it.
  const std::uint64_t size = handover.size();
  std::string framed(reinterpret_cast<const char*>(&size), sizeof size);
  framed.append(handover);
  const int to_worker = _open_osfhandle(reinterpret_cast<intptr_t>(requests_write), _O_WRONLY | _O_BINARY);
  const int from_worker = _open_osfhandle(reinterpret_cast<intptr_t>(answers_read), _O_RDONLY | _O_BINARY);
  if (to_worker >= 0) handles.release(requests_write);
  if (from_worker >= 0) handles.release(answers_read);
  handles.release(job);
  held_workers()[static_cast<int>(started.dwProcessId)] = Held{started.hProcess, job};
  worker.pid = static_cast<int>(started.dwProcessId);
  worker.to_worker = to_worker;
  worker.from_worker = from_worker;
  if (to_worker < 0 || from_worker < 0) {
    stop_worker(worker);
    return Error{"failed to start a worker process: no descriptor left for its pipes"};
  }
  // A worker that dies before it reads it shows as the end of its answers.
  write_all(worker.to_worker, framed.data(), framed.size());
  return {};
}

std::optional<StartedWorker> started_as_worker() {
  wchar_t value[64];
  const DWORD length = GetEnvironmentVariableW(kWorkerSetting, value, 64);
  if (length == 0 || length >= 64) return std::nullopt;
  SetEnvironmentVariableW(kWorkerSetting, nullptr);
  _wputenv(L"HARNESS_WORKER_HANDLES=");
  char narrow[64];
  for (DWORD i = 0; i <= length; ++i) narrow[i] = static_cast<char>(value[i]);
  const char* at = narrow;
  const char* end = narrow + length;
  HANDLE requests = nullptr;
  HANDLE answers = nullptr;
  if (!parse_handle(at, end, requests) || at == end || *at++ != ',' || !parse_handle(at, end, answers) || at != end) {
    ExitProcess(1);
  }
  // Programs the cases run get neither.
  SetHandleInformation(requests, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(answers, HANDLE_FLAG_INHERIT, 0);
  StartedWorker worker;
  worker.requests = _open_osfhandle(reinterpret_cast<intptr_t>(requests), _O_RDONLY | _O_BINARY);
  worker.answers = _open_osfhandle(reinterpret_cast<intptr_t>(answers), _O_WRONLY | _O_BINARY);
  std::uint64_t size = 0;
  if (worker.requests < 0 || worker.answers < 0 || !read_all(worker.requests, &size, sizeof size) ||
      size > (std::uint64_t{1} << 32)) {
    ExitProcess(1);
  }
  worker.handover.resize(static_cast<std::size_t>(size));
  if (!read_all(worker.requests, worker.handover.data(), worker.handover.size())) ExitProcess(1);
  end_crashes_at_once();
  return worker;
}

ProcessEnd stop_worker(WorkerProcess& worker) {
  end_now(worker);
  close_descriptor(worker.to_worker);
  close_descriptor(worker.from_worker);
  return worker.pid >= 0 ? reap(worker) : ProcessEnd{};
}

ProcessEnd wait_for_worker(WorkerProcess& worker) {
  close_descriptor(worker.to_worker);
  close_descriptor(worker.from_worker);
  return worker.pid >= 0 ? reap(worker) : ProcessEnd{};
}

ProcessEnd kill_and_reap_worker(WorkerProcess& worker) {
  end_now(worker);
  return worker.pid >= 0 ? reap(worker) : ProcessEnd{};
}

bool worker_has_ended(const WorkerProcess& worker) {
  if (worker.pid < 0) return true;
  const Held held = held_of(worker);
  return held.process == nullptr || WaitForSingleObject(held.process, 0) == WAIT_OBJECT_0;
}

ProcessEnd settle_worker(WorkerProcess& worker, std::chrono::milliseconds grace, bool& ended) {
  ended = true;
  if (worker.pid < 0) return {};
  const Held held = held_of(worker);
  if (held.process != nullptr &&
      WaitForSingleObject(held.process, static_cast<DWORD>(std::max<long long>(grace.count(), 0))) != WAIT_OBJECT_0) {
    ended = false;
    end_now(worker);
  }
  return reap(worker);
}

std::string describe(const ProcessEnd& end) {
  const auto code = static_cast<DWORD>(end.number);
  if (!end.by_signal) return "exit status " + std::to_string(code);
  if (code == kAbortStatus) return "signal SIGABRT (abort)";
  const char* name = exception_name(code);
  std::array<char, 16> hex{};
  std::snprintf(hex.data(), hex.size(), "0x%08lx", static_cast<unsigned long>(code));
  return std::string("exception ") + (name != nullptr ? name : "an unknown exception") + " (" + hex.data() + ")";
}

// Windows waits on handles, not on descriptors: descriptors that hold data
// are found by looking, a millisecond apart, until the deadline.
bool wait_readable(std::span<const int> descriptors, std::chrono::steady_clock::time_point deadline,
                   std::vector<std::size_t>& ready) {
  ready.clear();
  for (;;) {
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
      const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptors[i]));
      DWORD available = 0;
      if (handle == INVALID_HANDLE_VALUE || !PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) ||
          available > 0) {
        ready.push_back(i);  // data, or an end (a closed pipe reads as its end)
      }
    }
    if (!ready.empty() || std::chrono::steady_clock::now() >= deadline) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool write_all(int descriptor, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
    const int written = _write(descriptor, bytes, chunk);
    if (written < 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool read_all(int descriptor, void* data, std::size_t size) {
  char* bytes = static_cast<char*>(data);
  while (size > 0) {
    const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
    const int got = _read(descriptor, bytes, chunk);
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

long read_some(int descriptor, void* data, std::size_t size) {
  const unsigned chunk = size > 0x40000000u ? 0x40000000u : static_cast<unsigned>(size);
  return _read(descriptor, data, chunk);
}

}  // namespace zarn::harness::platform
