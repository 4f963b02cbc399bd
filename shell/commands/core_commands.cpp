/*
 * Registers the commands through which a page asks about the core: its address, health, diagnosis
 * and a foreign core. Each body is a thin adapter that turns a core function's result into JSON.
 */
#include "commands/core_commands.h"

#include "commands/command_table.h"
#include "core/agent_port.h"
#include "core/core_client.h"
#include "core/diagnosis.h"
#include "core/foreign_core.h"

namespace lunvar {

void cekirdek_komutlarini_ekle(CommandTable& t) {
  t.add({"agent_taban", {}, Served::MainThread,
         [](AppHandle&, const Json&) -> Result<Json> { return Json(agent_taban()); }});
  // Runs as a task because the HTTP call can wait up to three seconds, which would hold up the
  // main thread.
  t.add({"core_health", {}, Served::Task, [](AppHandle& app, const Json&) -> Result<Json> {
           auto health = core_health(&app.clock());
           if (!health) return err(health.error());
           return *health;
         }});
  t.add({"cekirdek_tani", {}, Served::MainThread,
         [](AppHandle& app, const Json&) -> Result<Json> { return cekirdek_tani(app); }});
  // An absent path is answered with JSON null, a success rather than an error.
  t.add({"yabanci_cekirdek", {}, Served::MainThread, [](AppHandle& app, const Json&) -> Result<Json> {
           auto path = yabanci_cekirdek(app);
           return path ? Json(*path) : Json(nullptr);
         }});
}

}  // namespace lunvar
