#pragma once
// The shell's commands for its own pages: name, string arguments, where each runs, and its body.
#include <functional>
#include <string>
#include <vector>

#include "runtime/app_handle.h"

namespace lunvar {

enum class Served { MainThread, Task };

struct Command {
  std::string name;
  std::vector<std::string> string_args;  // required, each must be a JSON string
  Served served = Served::MainThread;
  std::function<Result<Json>(AppHandle&, const Json& args)> body;
};

class CommandTable {
 public:
  void add(Command c);
  // Runs the named command (exact, case-sensitive name) and answers through `reply`: at once for main-thread
  // commands, from a task for the others. Unknown names and bad arguments are refused with a plain text.
  void dispatch(AppHandle& app, const CommandCall& call, const CommandReply& reply) const;
  const Command* find(const std::string& name) const;

 private:
  std::vector<Command> commands_;
};

// Every command of the shell.
CommandTable komut_tablosu();

// Texts of the refusals that the dispatcher itself gives.
std::string komut_bulunamadi(const std::string& name);
std::string gecersiz_arguman(const std::string& command, const std::string& key);

}  // namespace lunvar
