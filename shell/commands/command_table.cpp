/*
 * Turns a page's call into a run of the matching command body. komut_tablosu fills the table from
 * the four command groups; dispatch then finds the command, checks its required strings and runs
 * the body on the calling thread or in a task.
 */
#include "commands/command_table.h"

#include "commands/browser_commands.h"
#include "commands/core_commands.h"
#include "commands/profile_commands.h"
#include "commands/window_commands.h"

namespace lunvar {

std::string komut_bulunamadi(const std::string& name) { return "command " + name + " not found"; }

std::string gecersiz_arguman(const std::string& command, const std::string& key) {
  return "invalid args `" + key + "` for command `" + command + "`: a string is required";
}

void CommandTable::add(Command c) { commands_.push_back(std::move(c)); }

// A linear scan in which the first command added under a name wins. The pointer leads into the
// vector, so a later add may invalidate it.
const Command* CommandTable::find(const std::string& name) const {
  for (const auto& c : commands_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

void CommandTable::dispatch(AppHandle& app, const CommandCall& call, const CommandReply& reply) const {
  const Command* cmd = find(call.name);
  if (cmd == nullptr) {
    reply(err(komut_bulunamadi(call.name)));
    return;
  }
  // Arguments that are not an object become an empty one, so a command without required arguments
  // still runs.
  const Json args = call.args.is_object() ? call.args : Json::object();
  for (const auto& key : cmd->string_args) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_string()) {
      reply(err(gecersiz_arguman(call.name, key)));
      return;
    }
  }
  if (cmd->served == Served::MainThread) {
    reply(cmd->body(app, args));
    return;
  }
  // The task may outlive this call, so it gets copies of body, arguments and reply; app is held by
  // reference and must outlive it.
  auto body = cmd->body;
  app.spawn_task([&app, body, args, reply](std::stop_token) { reply(body(app, args)); });
}

CommandTable komut_tablosu() {
  CommandTable t;
  pencere_komutlarini_ekle(t);
  cekirdek_komutlarini_ekle(t);
  profil_komutlarini_ekle(t);
  tarayici_komutlarini_ekle(t);
  return t;
}

}  // namespace lunvar
