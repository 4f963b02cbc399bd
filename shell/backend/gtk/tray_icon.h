#pragma once
// The tray icon: an Ayatana AppIndicator with a menu of id-tagged items. Without a StatusNotifier host the
// library falls back to an XEmbed tray icon.
#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/result.h"
#include "runtime/tray.h"

typedef struct _AppIndicator AppIndicator;  // NOLINT(bugprone-reserved-identifier): the library's own tag

namespace lunvar::gtk {

// The XEmbed icon the library falls back to without a StatusNotifier host.
struct TrayFallback {
  bool used = false;
  bool embedded = false;  // shown in a tray
  std::string tooltip;
};

class TrayIcon {
 public:
  static Result<std::unique_ptr<TrayIcon>> create(const TraySpec& wanted, const std::string& id);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  const TraySpec& wanted() const { return spec_; }
  const std::filesystem::path& icon_file() const { return icon_file_; }
  AppIndicator* indicator() const { return indicator_; }
  TrayFallback fallback() const;
  // Activates the menu item as a click would; false when there is no such item.
  bool activate(const std::string& id);

 private:
  TrayIcon() = default;
  TraySpec spec_;
  std::filesystem::path icon_dir_;
  std::filesystem::path icon_file_;
  AppIndicator* indicator_ = nullptr;
  GtkWidget* menu_ = nullptr;
  std::vector<std::pair<std::string, GtkWidget*>> items_;
};

}  // namespace lunvar::gtk
