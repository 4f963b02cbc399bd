/* The benchmark's baseline: a bare GTK + WebKitGTK window that loads one page and nothing else. It prints
 * the monotonic time (ns) of each step of its start ("MARK step ns": main entered, GTK initialised, window
 * made, page committed, page ready) and of the first frame drawn after the page has painted (the page asks,
 * after two animation frames, as the shell's page does with hazir), then keeps running until it is killed
 * so that its memory can be measured. Built by run.sh with the compiler and pkg-config; not part of the
 * product. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <time.h>
#include <webkit2/webkit2.h>

static gboolean g_page_ready = FALSE;
static gboolean g_reported = FALSE;

static long long now_ns(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static void mark(const char *step) {
  printf("MARK %s %lld\n", step, now_ns());
  fflush(stdout);
}

static void on_load_changed(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
  (void)view;
  (void)data;
  if (event == WEBKIT_LOAD_COMMITTED) mark("committed");
}

static void on_ready(WebKitUserContentManager *m, JSCValue *v, gpointer window) {
  (void)m;
  (void)v;
  if (!g_page_ready) mark("ready");
  g_page_ready = TRUE;
  gtk_widget_queue_draw(GTK_WIDGET(window));
}

static gboolean on_draw(GtkWidget *w, cairo_t *cr, gpointer data) {
  (void)w;
  (void)cr;
  (void)data;
  if (g_page_ready && !g_reported) {
    g_reported = TRUE;
    printf("FIRST_FRAME %lld\n", now_ns());
    fflush(stdout);
  }
  return FALSE;
}

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: baseline <page uri>\n");
    return 2;
  }
  mark("main");
  gtk_init(&argc, &argv);
  mark("gtk-init");
  WebKitUserContentManager *content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(content, "hazir");
  WebKitUserScript *script = webkit_user_script_new(
      "requestAnimationFrame(function(){requestAnimationFrame(function(){"
      "window.webkit.messageHandlers.hazir.postMessage('');});});",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, NULL, NULL);
  webkit_user_content_manager_add_script(content, script);
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_signal_connect(content, "script-message-received::hazir", G_CALLBACK(on_ready), window);
  WebKitWebView *view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content));
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_window_set_default_size(GTK_WINDOW(window), 460, 620);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect_after(window, "draw", G_CALLBACK(on_draw), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
  webkit_web_view_load_uri(view, argv[1]);
  gtk_widget_show_all(window);
  mark("created");
  gtk_main();
  return 0;
}
