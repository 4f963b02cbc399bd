#include "commands/window_commands.h"

#include "commands/command_table.h"
#include "update/update_check.h"
#include "windows/show_main.h"

namespace lunvar {

void pencere_komutlarini_ekle(CommandTable& t) {
  // The page calls hazir once its first frame is drawn, so the hidden window first appears with content.
  t.add({"hazir", {}, Served::MainThread, [](AppHandle& app, const Json&) -> Result<Json> {
           ana_pencereyi_goster(app);
           return Json(nullptr);
         }});
  t.add({"guncelle_simdi", {}, Served::MainThread, [](AppHandle& app, const Json&) -> Result<Json> {
           guncelle_simdi(app);
           return Json(nullptr);
         }});
}

}  // namespace lunvar
