#include "backend/gtk/web_contexts.h"

#include "backend/gtk/app_scheme.h"
#include "backend/gtk/gtk_app.h"

namespace lunvar::gtk {

namespace {
constexpr const char* kAppStoreFolder = "webkit";
constexpr const char* kCacheFolder = "cache";
constexpr const char* kCookieFile = "cookies.sqlite";

// A context on a data manager rooted at `dir` whose cookies survive a restart.
WebKitWebContext* context_in(const std::filesystem::path& dir) {
  const std::string data = dir.string();
  const std::string cache = (dir / kCacheFolder).string();
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  const std::string cookies = (dir / kCookieFile).string();
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager),
                                               cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  g_object_unref(manager);
  return context;
}
}  // namespace

WebContexts::WebContexts(GtkApp& app) : app_(app) {}

WebContexts::~WebContexts() {
  if (app_context_ != nullptr) g_object_unref(app_context_);
  for (auto& [dir, context] : remote_) g_object_unref(context);
}

WebKitWebContext* WebContexts::app_context() {
  if (app_context_ != nullptr) return app_context_;
  if (auto dir = app_.app_local_data_dir()) {
    app_context_ = context_in(*dir / kAppStoreFolder);
  } else {
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new_ephemeral();
    app_context_ = webkit_web_context_new_with_website_data_manager(manager);
    g_object_unref(manager);
  }
  // One small local page: no memory cache of a browser is needed.
  webkit_web_context_set_cache_model(app_context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_app_scheme(app_context_, app_);
  return app_context_;
}

WebKitWebContext* WebContexts::remote_context(const std::string& data_dir) {
  if (auto it = remote_.find(data_dir); it != remote_.end()) return it->second;
  WebKitWebContext* context = data_dir.empty() ? webkit_web_context_new() : context_in(data_dir);
  remote_[data_dir] = context;
  return context;
}

}  // namespace lunvar::gtk
