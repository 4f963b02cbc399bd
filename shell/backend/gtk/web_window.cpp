#include "backend/gtk/web_window.h"

namespace lunvar::gtk {

namespace {
// Far outside any screen; X coordinates are 16-bit, so stay well inside that range.
constexpr int kStageOffset = -20000;
}

void build_window(WebWindow& w, const WindowDesc& desc, WebKitWebContext* context,
                  WebKitUserContentManager* content) {
  w.label = desc.label;
  w.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                        content, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(w.view);
  // Software rendering without GL compositing draws correctly everywhere we run and saves a GL context and
  // tens of megabytes per web process.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  w.toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(w.toplevel), desc.title.c_str());
  gtk_window_set_position(GTK_WINDOW(w.toplevel), GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(GTK_WINDOW(w.toplevel), desc.resizable ? TRUE : FALSE);
  if (desc.resizable) {
    gtk_window_set_default_size(GTK_WINDOW(w.toplevel), desc.width, desc.height);
  } else {
    // A fixed window is exactly as large as its content asks.
    gtk_widget_set_size_request(GTK_WIDGET(w.view), desc.width, desc.height);
  }
  gtk_widget_show(GTK_WIDGET(w.view));

  if (desc.visible) {
    gtk_container_add(GTK_CONTAINER(w.toplevel), GTK_WIDGET(w.view));
    return;
  }
  w.stage = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_set_accept_focus(GTK_WINDOW(w.stage), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(w.stage), desc.width, desc.height);
  gtk_window_move(GTK_WINDOW(w.stage), kStageOffset, kStageOffset);
  gtk_container_add(GTK_CONTAINER(w.stage), GTK_WIDGET(w.view));
  gtk_widget_show(w.stage);
}

void unstage(WebWindow& w) {
  if (w.stage == nullptr) return;
  GtkWidget* view = GTK_WIDGET(w.view);
  g_object_ref(view);
  gtk_container_remove(GTK_CONTAINER(w.stage), view);
  gtk_container_add(GTK_CONTAINER(w.toplevel), view);
  g_object_unref(view);
  gtk_widget_destroy(w.stage);
  w.stage = nullptr;
}

bool is_visible(const WebWindow& w) {
  if (!gtk_widget_get_visible(w.toplevel)) return false;
  GdkWindow* gdk = gtk_widget_get_window(w.toplevel);
  if (gdk == nullptr) return true;
  return (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) == 0;
}

}  // namespace lunvar::gtk
