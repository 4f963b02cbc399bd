#pragma once
// Child processes: the core and the system tools. A handle yields the process id and a kill; dropping a
// handle never ends its process. Events of one child arrive in order on its event stream.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/result.h"

namespace lunvar {

struct SpawnSpec {
  std::string program;                      // absolute path of the executable
  std::vector<std::string> args;            // without argv[0]
  std::map<std::string, std::string> env;   // added to (and overriding) the inherited environment
};

struct ProcessEvent {
  enum class Kind { Stdout, Stderr, Error, Terminated };
  Kind kind = Kind::Error;
  std::string line;                 // raw bytes of one line, without its line feed (Stdout/Stderr/Error)
  std::optional<int> code;          // exit code (Terminated, ended normally)
  std::optional<int> signal;        // signal number (Terminated, ended by a signal)
};

class ChildHandle {
 public:
  virtual ~ChildHandle() = default;
  virtual int pid() const = 0;
  // Forced kill. Safe to call on a process that already ended.
  virtual Status kill() = 0;
};

class ProcessEvents {
 public:
  virtual ~ProcessEvents() = default;
  // Blocks until the next event; nullopt once the stream is closed (after Terminated, or torn down).
  virtual std::optional<ProcessEvent> next() = 0;
};

struct SpawnedChild {
  std::shared_ptr<ChildHandle> handle;
  std::shared_ptr<ProcessEvents> events;
};

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Path of an executable packaged beside the shell's own executable, or an error text.
  virtual Result<std::string> sidecar_path(const std::string& name) = 0;
  virtual Result<SpawnedChild> spawn(const SpawnSpec& wanted) = 0;
};

}  // namespace lunvar
