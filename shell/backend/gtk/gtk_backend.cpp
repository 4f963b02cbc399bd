/*
 * Names the process and application before GTK starts, records the calling thread as the main
 * thread that later calls are compared with, and builds the GtkApp.
 */
#include "backend/gtk/gtk_backend.h"

#include <gtk/gtk.h>

#include "backend/gtk/gtk_app.h"
#include "backend/gtk/main_thread.h"
#include "config/app_config.h"
#include "runtime/startup_marks.h"

namespace lunvar::gtk {

std::unique_ptr<Backend> make_backend() {
  g_set_prgname(std::string(config::kPackageName).c_str());
  g_set_application_name(std::string(config::kProductName).c_str());
  if (!gtk_init_check(nullptr, nullptr)) return nullptr;
  mark_main_thread();
  baslangic_izi("gtk-init");
  return std::make_unique<GtkApp>();
}

}  // namespace lunvar::gtk
