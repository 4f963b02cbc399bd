#include "backend/gtk/tray_icon.h"

#include <libayatana-appindicator/app-indicator.h>

namespace lunvar::gtk {

namespace {
constexpr const char* kIconFolderTemplate = "lunvar-tepsi-XXXXXX";
constexpr const char* kIconFileName = "simge.png";

constexpr const char* kFallbackKey = "lunvar-tepsi-yedek";
// The size of the picture the XEmbed fallback icon keeps. It holds what it shows as pixels, and trays draw
// at a few dozen pixels at most: the 512-pixel file would stay in memory as a megabyte for the life of the
// shell, a picture of this size as 64 kB.
constexpr int kYedekSimgeBoyutu = 128;

struct ItemData {
  TrayIcon* tray;
  std::string id;
};

// Without a StatusNotifier host the library falls back to an XEmbed tray icon, which shows no tooltip of
// its own: the class's fallback is wrapped once to give that icon the indicator's title as its tooltip.
using Fallback = GtkStatusIcon* (*)(AppIndicator*);
Fallback g_library_fallback = nullptr;

G_GNUC_BEGIN_IGNORE_DEPRECATIONS
GtkStatusIcon* fallback_with_tooltip(AppIndicator* indicator) {
  GtkStatusIcon* icon = g_library_fallback != nullptr ? g_library_fallback(indicator) : nullptr;
  if (icon != nullptr) {
    const gchar* title = app_indicator_get_title(indicator);
    if (title != nullptr) gtk_status_icon_set_tooltip_text(icon, title);
    // The indicator's icon name is the file it was made with; the same picture, smaller, replaces the
    // full-size one the library loaded.
    const gchar* file = app_indicator_get_icon(indicator);
    GdkPixbuf* small = file != nullptr
                           ? gdk_pixbuf_new_from_file_at_size(file, kYedekSimgeBoyutu, kYedekSimgeBoyutu, nullptr)
                           : nullptr;
    if (small != nullptr) {
      gtk_status_icon_set_from_pixbuf(icon, small);
      g_object_unref(small);
    }
    g_object_set_data(G_OBJECT(indicator), kFallbackKey, icon);
  }
  return icon;
}
G_GNUC_END_IGNORE_DEPRECATIONS

void wrap_fallback(AppIndicator* indicator) {
  auto* klass = APP_INDICATOR_GET_CLASS(indicator);
  if (klass->fallback == fallback_with_tooltip) return;
  g_library_fallback = klass->fallback;
  klass->fallback = fallback_with_tooltip;
}

// AppIndicator takes an icon name or a file, not pixels: the icon is written as a PNG into a private
// temporary folder that lives as long as the tray icon.
Result<std::filesystem::path> write_icon(const TraySpec& wanted, std::filesystem::path& folder) {
  const size_t expected = static_cast<size_t>(wanted.icon_width) * wanted.icon_height * 4;
  if (wanted.icon_width <= 0 || wanted.icon_height <= 0 || wanted.icon_rgba.size() != expected) {
    return err("tepsi simgesi geçersiz");
  }
  GError* error = nullptr;
  gchar* dir = g_dir_make_tmp(kIconFolderTemplate, &error);
  if (dir == nullptr) {
    std::string why = error->message;
    g_error_free(error);
    return err("tepsi simgesi yazılamadı: " + why);
  }
  folder = dir;
  g_free(dir);
  const auto file = folder / kIconFileName;
  GdkPixbuf* pixels = gdk_pixbuf_new_from_data(wanted.icon_rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, wanted.icon_width,
                                               wanted.icon_height, wanted.icon_width * 4, nullptr, nullptr);
  const bool saved = gdk_pixbuf_save(pixels, file.c_str(), "png", &error, nullptr);
  g_object_unref(pixels);
  if (!saved) {
    std::string why = error->message;
    g_error_free(error);
    return err("tepsi simgesi yazılamadı: " + why);
  }
  return file;
}
}  // namespace

Result<std::unique_ptr<TrayIcon>> TrayIcon::create(const TraySpec& wanted, const std::string& id) {
  std::unique_ptr<TrayIcon> tray(new TrayIcon());
  tray->spec_ = wanted;
  auto file = write_icon(wanted, tray->icon_dir_);
  if (!file) return err(file.error());
  tray->icon_file_ = *file;
  // The pixels live on in the file; keeping a megabyte of them for the life of the icon serves nothing.
  // Assigning an empty list would keep the vector's capacity, the whole megabyte; a swap frees it.
  std::vector<uint8_t>().swap(tray->spec_.icon_rgba);

  tray->menu_ = gtk_menu_new();
  g_object_ref_sink(tray->menu_);
  for (const auto& item : wanted.items) {
    GtkWidget* widget = gtk_menu_item_new_with_label(item.label.c_str());
    if (widget == nullptr) return err("tepsi menü öğesi oluşturulamadı: " + item.id);
    g_signal_connect_data(
        widget, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
          auto* d = static_cast<ItemData*>(data);
          if (d->tray->spec_.on_item) d->tray->spec_.on_item(d->id);
        }),
        new ItemData{tray.get(), item.id}, [](gpointer data, GClosure*) { delete static_cast<ItemData*>(data); },
        GConnectFlags(0));
    gtk_menu_shell_append(GTK_MENU_SHELL(tray->menu_), widget);
    tray->items_.emplace_back(item.id, widget);
  }
  gtk_widget_show_all(tray->menu_);

  tray->indicator_ = app_indicator_new(id.c_str(), tray->icon_file_.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  if (tray->indicator_ == nullptr) return err("tepsi simgesi oluşturulamadı");
  wrap_fallback(tray->indicator_);
  // The title is what StatusNotifier hosts show as the icon's tooltip.
  app_indicator_set_title(tray->indicator_, wanted.tooltip.c_str());
  app_indicator_set_menu(tray->indicator_, GTK_MENU(tray->menu_));
  app_indicator_set_status(tray->indicator_, APP_INDICATOR_STATUS_ACTIVE);
  return tray;
}

TrayIcon::~TrayIcon() {
  if (indicator_ != nullptr) {
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(indicator_);
  }
  if (menu_ != nullptr) {
    gtk_widget_destroy(menu_);
    g_object_unref(menu_);
  }
  if (!icon_dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(icon_dir_, ec);
  }
}

G_GNUC_BEGIN_IGNORE_DEPRECATIONS
TrayFallback TrayIcon::fallback() const {
  auto* icon = static_cast<GtkStatusIcon*>(g_object_get_data(G_OBJECT(indicator_), kFallbackKey));
  if (icon == nullptr) return {};
  gchar* tooltip = gtk_status_icon_get_tooltip_text(icon);
  TrayFallback f{true, gtk_status_icon_is_embedded(icon) == TRUE, tooltip != nullptr ? tooltip : ""};
  g_free(tooltip);
  return f;
}
G_GNUC_END_IGNORE_DEPRECATIONS

bool TrayIcon::activate(const std::string& id) {
  for (auto& [item_id, widget] : items_) {
    if (item_id != id) continue;
    gtk_menu_item_activate(GTK_MENU_ITEM(widget));
    return true;
  }
  return false;
}

}  // namespace lunvar::gtk
