#pragma once
// Runs a command-line tool directly (never through a command interpreter), waits for it and collects what
// it printed on each stream.
#include <optional>
#include <string>
#include <vector>

#include "runtime/result.h"

namespace lunvar {

struct ToolOutput {
  std::string out;              // standard output, raw bytes
  std::string err;              // standard error, raw bytes
  std::optional<int> code;      // exit status when it ended normally
  std::optional<int> signal;    // the signal that ended it
  bool success() const { return code && *code == 0; }
};

// `program` is a path, or a bare name looked up on PATH. Fails with the system's error text when the
// program cannot be started.
Result<ToolOutput> run_tool(const std::string& program, const std::vector<std::string>& args);

}  // namespace lunvar
