#include "backend/gtk/app_scheme.h"

#include <malloc.h>

#include <string>

#include "backend/gtk/gtk_app.h"
#include "backend/gtk/test_hook.h"
#include "backend/shared/app_scheme_policy.h"
#include "config/app_config.h"
#include "runtime/startup_marks.h"

namespace lunvar::gtk {

namespace {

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
  webkit_uri_scheme_response_set_status(response, backend::kServedStatus, nullptr);
  webkit_uri_scheme_response_set_content_type(response, page.mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : backend::page_headers(page)) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* app = static_cast<GtkApp*>(data);
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const WebWindow* owner = view != nullptr ? app->window_of_view(view) : nullptr;
  const std::string path = webkit_uri_scheme_request_get_path(request);
  auto answer = backend::answer_app_request(owner != nullptr && owner->app_pages,
                                            webkit_uri_scheme_request_get_uri(request), path, test_hook::test_page);
  if (!answer.page) {
    refuse(request,
           answer.refusal == backend::SchemeRefusal::NotAppWindow ? G_IO_ERROR_PERMISSION_DENIED : G_IO_ERROR_NOT_FOUND,
           answer.why);
    return;
  }
  serve(request, *answer.page);
  if (!answer.embedded) return;
  // The decoded page was copied into the response and is freed: give its pages back now rather than keep
  // them for the life of the process (the pages are served a handful of times, at start).
  answer.page.reset();
  ::malloc_trim(0);
  baslangic_izi("page-served:" + path);
}
}  // namespace

void register_app_scheme(WebKitWebContext* context, GtkApp& app) {
  webkit_web_context_register_uri_scheme(context, std::string(config::kAppScheme).c_str(), on_request, &app,
                                         nullptr);
}

}  // namespace lunvar::gtk
