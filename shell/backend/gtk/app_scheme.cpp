#include "backend/gtk/app_scheme.h"

#include <malloc.h>

#include <string>

#include "backend/gtk/gtk_app.h"
#include "backend/gtk/test_hook.h"
#include "config/app_config.h"
#include "config/embedded_assets.h"
#include "runtime/startup_marks.h"

namespace lunvar::gtk {

namespace {
constexpr const char* kPolicyHeader = "Content-Security-Policy";
constexpr guint kOk = 200;

void refuse(WebKitURISchemeRequest* request, GIOErrorEnum code, const std::string& why) {
  GError* error = g_error_new_literal(G_IO_ERROR, code, why.c_str());
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, const ServedPage& page) {
  // The body is copied into bytes the stream owns; the page text is freed when the request is done.
  GBytes* bytes = g_bytes_new(page.body.data(), page.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(page.body.size()));
  webkit_uri_scheme_response_set_status(response, kOk, nullptr);
  webkit_uri_scheme_response_set_content_type(response, page.mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, kPolicyHeader, page.content_security_policy.c_str());
  soup_message_headers_append(headers, "Content-Type", page.mime.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* app = static_cast<GtkApp*>(data);
  // The scheme answers only the application's own windows. Any other view that could reach it (a remote
  // page in a window sharing this context, now or after a change) is refused before a byte is served.
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const WebWindow* owner = view != nullptr ? app->window_of_view(view) : nullptr;
  if (owner == nullptr || !owner->app_pages) {
    refuse(request, G_IO_ERROR_PERMISSION_DENIED, "bu pencereye gömülü sayfa verilmez");
    return;
  }
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  const std::string root = std::string(config::kAppOrigin) + "/";
  if (!uri.starts_with(root)) {
    refuse(request, G_IO_ERROR_NOT_FOUND, "sayfa yok");
    return;
  }
  const std::string path = webkit_uri_scheme_request_get_path(request);
  baslangic_izi("page-asked:" + path);
  if (auto page = gomulu_sayfa(path)) {
    baslangic_izi("page-decoded:" + path);
    serve(request, *page);
    // The decoded page was copied into the response and is freed: give its pages back now rather than keep
    // them for the life of the process (the pages are served a handful of times, at start).
    ::malloc_trim(0);
    baslangic_izi("page-served:" + path);
  } else if (auto test = test_hook::test_page(path)) {
    serve(request, *test);
  } else {
    refuse(request, G_IO_ERROR_NOT_FOUND, page.error());
  }
}
}  // namespace

void register_app_scheme(WebKitWebContext* context, GtkApp& app) {
  webkit_web_context_register_uri_scheme(context, std::string(config::kAppScheme).c_str(), on_request, &app,
                                         nullptr);
}

}  // namespace lunvar::gtk
