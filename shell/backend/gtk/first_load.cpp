/*
 * Holds back a window's first page until its content rules are compiled and added and, when asked,
 * its service-worker registrations are cleared. One heap-allocated state object travels through
 * the steps: load_when_ready fills it, each asynchronous WebKit call carries it as a raw pointer,
 * and the callback takes it back into a unique_ptr, so that it is freed wherever the chain ends.
 * The order is fixed: rules, clearing, load. A failed step logs and returns, which leaves the
 * window without a page. The window is looked up again only at the end, since it may close between
 * the steps.
 */
#include "backend/gtk/first_load.h"

#include <memory>

#include "backend/gtk/gtk_app.h"
#include "backend/gtk/web_window.h"
#include "backend/shared/world_messages.h"
#include "paths/gunluk.h"

namespace lunvar::gtk {

namespace {
constexpr const char* kKuralHatasi = "' penceresinin içerik kuralları derlenemedi, pencere yüklenmedi: ";
constexpr const char* kTemizlikHatasi = "' penceresinin hizmet çalışanı kayıtları silinemedi, pencere yüklenmedi: ";

// Everything the steps need, owned by the steps: references to the engine's objects, never the window.
struct FirstLoad {
  GtkApp* app = nullptr;
  std::string label;
  std::weak_ptr<WindowLife> life;
  WebKitUserContentManager* content = nullptr;
  WebKitWebsiteDataManager* data = nullptr;
  WebKitUserContentFilterStore* store = nullptr;
  bool clear_service_workers = false;
  std::string address;

  // Both managers are unreferenced without a null check, so they must be set before a FirstLoad is
  // destroyed; only the store may be null, as it is when there are no content rules.
  ~FirstLoad() {
    if (store != nullptr) g_object_unref(store);
    g_object_unref(data);
    g_object_unref(content);
  }
};

void log_failure(const FirstLoad& f, const char* what, const GError* error) {
  gunluk("[lunvar] '" + f.label + what + (error != nullptr ? error->message : "?"));
}

// The window, when it still lives.
WebWindow* window_of(const FirstLoad& f) {
  const auto life = f.life.lock();
  if (!life || !life->alive) return nullptr;
  WebWindow* w = f.app->find_window(f.label);
  // The label alone is not enough: a window closed meanwhile may have been replaced by another of
  // the same label, whose life is a different object, and the old load must not reach it.
  return w != nullptr && w->life == life ? w : nullptr;
}

void load(std::unique_ptr<FirstLoad> f) {
  if (WebWindow* w = window_of(*f)) webkit_web_view_load_uri(w->view, f->address.c_str());
}

void on_cleared(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<FirstLoad> f(static_cast<FirstLoad*>(data));
  GError* error = nullptr;
  if (webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error) == FALSE) {
    log_failure(*f, kTemizlikHatasi, error);
    g_clear_error(&error);
    return;
  }
  load(std::move(f));
}

void clear_then_load(std::unique_ptr<FirstLoad> f) {
  if (!f->clear_service_workers) {
    load(std::move(f));
    return;
  }
  // The order in which arguments are evaluated is unspecified, so the manager is read out before
  // the call that releases f.
  WebKitWebsiteDataManager* data = f->data;
  webkit_website_data_manager_clear(data, WEBKIT_WEBSITE_DATA_SERVICE_WORKER_REGISTRATIONS, 0, nullptr, on_cleared,
                                    f.release());
}

void on_rules_saved(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<FirstLoad> f(static_cast<FirstLoad*>(data));
  GError* error = nullptr;
  WebKitUserContentFilter* filter =
      webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(source), result, &error);
  if (filter == nullptr) {
    log_failure(*f, kKuralHatasi, error);
    g_clear_error(&error);
    return;
  }
  webkit_user_content_manager_add_filter(f->content, filter);
  webkit_user_content_filter_unref(filter);
  clear_then_load(std::move(f));
}
}  // namespace

void load_when_ready(GtkApp& app, WebWindow& w, WebKitUserContentManager* content, const WindowDesc& desc,
                     const std::filesystem::path& rules_folder, std::string address) {
  auto f = std::make_unique<FirstLoad>();
  f->app = &app;
  f->label = w.label;
  f->life = w.life;
  f->content = WEBKIT_USER_CONTENT_MANAGER(g_object_ref(content));
  f->data = WEBKIT_WEBSITE_DATA_MANAGER(g_object_ref(webkit_web_view_get_website_data_manager(w.view)));
  f->clear_service_workers = desc.clear_service_workers;
  f->address = std::move(address);
  if (desc.content_rules.empty()) {
    clear_then_load(std::move(f));
    return;
  }
  f->store = webkit_user_content_filter_store_new(rules_folder.c_str());
  GBytes* source = g_bytes_new(desc.content_rules.data(), desc.content_rules.size());
  // Read out first for the same reason as in clear_then_load: f is released among the arguments of
  // the next call.
  WebKitUserContentFilterStore* store = f->store;
  webkit_user_content_filter_store_save(store, backend::kContentRulesId, source, nullptr, on_rules_saved, f.release());
  g_bytes_unref(source);
}

}  // namespace lunvar::gtk
