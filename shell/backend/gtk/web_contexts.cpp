#include "backend/gtk/web_contexts.h"

#include <cstdio>

#include "backend/gtk/app_scheme.h"
#include "backend/gtk/gtk_app.h"
#include "uyap/download_choice.h"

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

// Downloads a remote page starts by itself (a link with `download`, an answer the engine cannot show): the
// lawyer is asked where to save, as a browser asks, instead of the engine's silent save into the download
// folder; each outcome is logged (uyap/download_choice.h).
constexpr const char* kIndirmeBitmedi = "lunvar-indirme-bitmedi";

void indirme_gunlugu(uyap::IndirmeSonucu sonuc, WebKitDownload* download) {
  WebKitURIRequest* istek = webkit_download_get_request(download);
  const char* uri = istek != nullptr ? webkit_uri_request_get_uri(istek) : nullptr;
  (void)std::fputs(uyap::indirme_gunluk_satiri(sonuc, uri != nullptr ? uri : "").c_str(), stderr);
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  indirme_gunlugu(uyap::IndirmeSonucu::soruldu, download);
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkWidget* ust = view != nullptr ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
  GtkFileChooserNative* secici = gtk_file_chooser_native_new(
      "Dosyayı kaydet", GTK_IS_WINDOW(ust) ? GTK_WINDOW(ust) : nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Kaydet", "_Vazgeç");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(secici);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_name(chooser, uyap::indirme_adi(suggested != nullptr ? suggested : "").c_str());
  char* hedef = gtk_native_dialog_run(GTK_NATIVE_DIALOG(secici)) == GTK_RESPONSE_ACCEPT ? gtk_file_chooser_get_uri(chooser)
                                                                                           : nullptr;
  g_object_unref(secici);
  if (hedef == nullptr) {
    indirme_gunlugu(uyap::IndirmeSonucu::vazgecildi, download);
    webkit_download_cancel(download);
    return TRUE;
  }
  webkit_download_set_allow_overwrite(download, TRUE);  // the dialog asked before overwriting
  webkit_download_set_destination(download, hedef);
  g_free(hedef);
  return TRUE;  // the engine's own choice of a folder is not made
}

// "finished" follows "failed" too: a failed or refused download is logged once, by "failed".
void on_download_failed(WebKitDownload* download, GError* error, gpointer) {
  g_object_set_data(G_OBJECT(download), kIndirmeBitmedi, GINT_TO_POINTER(1));
  if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    indirme_gunlugu(uyap::IndirmeSonucu::basarisiz, download);
  }
}

void on_download_finished(WebKitDownload* download, gpointer) {
  if (g_object_get_data(G_OBJECT(download), kIndirmeBitmedi) == nullptr) {
    indirme_gunlugu(uyap::IndirmeSonucu::kaydedildi, download);
  }
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(on_download_failed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(on_download_finished), nullptr);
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
  g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
  remote_[data_dir] = context;
  return context;
}

}  // namespace lunvar::gtk
