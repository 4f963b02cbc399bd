// The end-to-end tests' hook (built only with LUNVAR_TEST_HOOK=ON). See test_hook.h for what it offers.
#include "backend/gtk/test_hook.h"

#include <libayatana-appindicator/app-indicator.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/gtk/gtk_app.h"
#include "backend/gtk/main_thread.h"
#include "backend/gtk/tray_icon.h"
#include "backend/gtk/web_window.h"
#include "paths/paths.h"

namespace lunvar::gtk::test_hook {

// The X window behind a GDK window, 0 elsewhere (x11_window_id.cpp keeps the X headers out of this file:
// they define macros such as Status).
unsigned long x11_window_id(GdkWindow* window);

namespace {
constexpr const char* kSocketVariable = "LUNVAR_TEST_SOCKET";
constexpr const char* kPagesVariable = "LUNVAR_TEST_PAGES";
constexpr const char* kMainPageVariable = "LUNVAR_TEST_MAIN_PAGE";
constexpr std::string_view kTestPrefix = "/test/";
constexpr auto kAnswerLimit = std::chrono::seconds(60);

using Done = std::function<void(Json)>;

// Steady-clock time: differences between history entries hold even when the wall clock is changed,
// but the number itself is no date.
int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Json failure(const std::string& why) { return {{"ok", false}, {"error", why}}; }
// ok is written last, so it replaces one that the caller put in extra.
Json success(Json extra = Json::object()) {
  extra["ok"] = true;
  return extra;
}

// The world-message handler of a window the tests make: it answers each message with what the shell knows of
// it, as {json, page_url, main_frame} with status 200; a message {"hata": text} with that error; a message
// {"bekle": true} only when its window goes or the shell quits (no answer ever reaches the page).
WorldReply echo_world_message(const WorldMessage& m, const std::stop_token& stop) {
  // With exceptions off, text that is not JSON gives a discarded value, which is no object, so
  // such a message falls through to the plain echo with status 200.
  const Json doc = Json::parse(m.json, nullptr, /*allow_exceptions=*/false);
  if (doc.is_object() && doc.value("bekle", false)) {
    std::mutex mu;
    std::condition_variable_any never;
    std::unique_lock lock(mu);
    // The predicate is constantly false and nothing notifies, so only the stop request ends this
    // wait; condition_variable_any is used because it can wait on a stop_token.
    never.wait(lock, stop, [] { return false; });
    return WorldReply{0, {}, "durduruldu"};
  }
  if (doc.is_object() && doc.contains("hata") && doc["hata"].is_string()) {
    return WorldReply{0, {}, doc["hata"].get<std::string>()};
  }
  return WorldReply{200, Json{{"json", m.json}, {"page_url", m.page_url}, {"main_frame", m.main_frame}}.dump(), {}};
}

std::string read_file(const std::filesystem::path& p, bool& ok) {
  std::ifstream in(p, std::ios::binary);
  // ok tells a file that could not be opened from an empty one, as both give an empty string.
  ok = static_cast<bool>(in);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Serves the tests over a Unix socket, with one JSON request per line and one JSON line in answer.
// An acceptor thread starts a thread for each client, and that thread parses its requests one
// after another. Work on existing windows and on the tray is carried to the main thread by
// on_main; the history, emit, create_window, exit and restart are handled from the client's
// thread.
class Hook {
 public:
  Hook(GtkApp& app, std::string path) : app_(app), path_(std::move(path)) {}

  bool listen() {
    // Leaves room for the terminating zero: with Linux's 108-byte sun_path, 107 characters are
    // accepted and 108 refused. The zero itself comes from the zeroed addr, since memcpy copies
    // the characters only.
    if (path_.size() >= sizeof(sockaddr_un::sun_path)) return false;
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path_.c_str(), path_.size());
    ::unlink(path_.c_str());
    // Only this user may connect; the harness also puts the socket in a private folder.
    const mode_t old = ::umask(0077);
    // bind creates the socket file, so the umask must be narrow at this moment. It belongs to the
    // whole process and is therefore put back at once, whether bind worked or not.
    const bool bound = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::umask(old);
    if (!bound || ::listen(fd_, 4) != 0) return false;
    acceptor_ = std::jthread([this](std::stop_token stop) { accept_loop(stop); });
    return true;
  }

  void stop() {
    // The listener goes first, so that a client that sees its connection end and connects again reaches the
    // next process (after a restart), never this one on its way out.
    acceptor_.request_stop();
    // The acceptor sees the stop request within about 100 ms, when its poll times out. It must be
    // gone before fd_ is closed, because it polls that descriptor, and once it is joined nothing
    // adds clients any more.
    if (acceptor_.joinable()) acceptor_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(path_.c_str());
    std::vector<std::jthread> clients;
    {
      std::lock_guard lock(mu_);
      // A client thread blocked in read does not notice a stop request; shutting its socket down
      // makes the read return and the loop in serve end.
      for (int c : client_fds_) ::shutdown(c, SHUT_RDWR);
      // The threads are moved out so that clear() below joins them without holding mu_: one that
      // is still answering a history request needs that lock to finish.
      clients.swap(clients_);
    }
    for (auto& c : clients) c.request_stop();
    clients.clear();
  }

  // A detail that is not an object is replaced by an empty one, and its own what or t_ns keys
  // would be overwritten. The time is taken before the lock, so entries recorded by two threads at
  // once may stand in another order than their t_ns.
  void record(const std::string& what, const Json& detail) {
    Json entry = detail.is_object() ? detail : Json::object();
    entry["what"] = what;
    entry["t_ns"] = now_ns();
    std::lock_guard lock(mu_);
    history_.push_back(std::move(entry));
  }

 private:
  void accept_loop(std::stop_token stop) {
    while (!stop.stop_requested()) {
      pollfd p{fd_, POLLIN, 0};
      // Polling in steps of 100 ms lets the loop look at the stop request, where accept4 alone
      // would block until a client came. A timeout or an interrupted poll just goes round again.
      if (::poll(&p, 1, 100) <= 0) continue;
      const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::lock_guard lock(mu_);
      client_fds_.push_back(client);
      clients_.emplace_back([this, client](std::stop_token s) { serve(client, s); });
    }
  }

  void serve(int client, std::stop_token stop) {
    std::string buffer;
    char chunk[4096];
    while (!stop.stop_requested()) {
      const ssize_t n = ::read(client, chunk, sizeof chunk);
      if (n <= 0) break;
      buffer.append(chunk, static_cast<size_t>(n));
      // A read may bring several requests or only part of one. With "a\nb\nc" in the buffer, a and
      // b are answered now, while c waits for its newline; a last line without one is never
      // handled.
      for (size_t nl = buffer.find('\n'); nl != std::string::npos; nl = buffer.find('\n')) {
        const std::string line = buffer.substr(0, nl);
        buffer.erase(0, nl + 1);
        // Without indentation dump escapes the line breaks inside strings, so the answer stays on
        // one line. The replace handler substitutes invalid UTF-8, for which dump would otherwise
        // throw.
        const std::string answer = handle(line).dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
        // send may take only part of the answer, so the loop goes on from the count already sent.
        // MSG_NOSIGNAL makes a vanished client an error return instead of a SIGPIPE, which by
        // default ends the process.
        for (size_t sent = 0; sent < answer.size();) {
          const ssize_t w = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
          if (w <= 0) return;
          sent += static_cast<size_t>(w);
        }
      }
    }
    ::close(client);
  }

  // Runs `op` on the main thread and waits for what it hands to `done`.
  Json on_main(std::function<void(Done)> op) {
    // Shared with the posted work because the wait below may give up first: an answer that comes
    // late still finds a live promise. The once_flag drops a second answer, for which set_value
    // would throw.
    auto promise = std::make_shared<std::promise<Json>>();
    auto future = promise->get_future();
    auto once = std::make_shared<std::once_flag>();
    post_to_main([op = std::move(op), promise, once] {
      op([promise, once](Json j) { std::call_once(*once, [&] { promise->set_value(std::move(j)); }); });
    });
    // The loop may end without running the work (an exit): the wait looks at that now and then.
    const auto give_up = std::chrono::steady_clock::now() + kAnswerLimit;
    // This has to run on a client's thread: on the main thread the wait would block the very loop
    // that is to run op. It looks every 50 ms and gives up after 60 seconds.
    while (future.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
      if (shutting_down().load()) return failure("uygulama kapanıyor");
      if (std::chrono::steady_clock::now() > give_up) return failure("yanıt gelmedi");
    }
    return future.get();
  }

  Json handle(const std::string& line) {
    const Json req = Json::parse(line, nullptr, false);
    if (!req.is_object() || !req.contains("op") || !req["op"].is_string()) return failure("geçersiz istek");
    const std::string op = req["op"];
    if (op == "history") {
      std::lock_guard lock(mu_);
      return success({{"history", history_}});
    }
    if (op == "emit") {
      // emit_all only posts the work, so the success below means that the event was queued, not
      // that a page has received it.
      app_.emit_all(req.value("event", ""), req.contains("payload") ? req["payload"] : Json());
      return success();
    }
    // Needs no on_main, since GtkApp::create_window carries itself to the main thread and waits
    // there for the result.
    if (op == "create_window") return create_window(req);
    if (op == "exit") {
      app_.request_exit(req.value("code", 0));
      return success();
    }
    if (op == "restart") {
      return success({{"accepted", app_.request_restart()}});
    }
    // Unknown operations take this way too and are refused in main_op.
    return on_main([this, req, op](Done done) { main_op(op, req, std::move(done)); });
  }

  Json create_window(const Json& req) {
    WindowDesc d;
    d.label = req.value("label", "");
    d.title = req.value("title", "");
    d.page = req.value("page", "");
    d.url = req.value("url", "");
    d.width = req.value("width", 800);
    d.height = req.value("height", 600);
    d.resizable = req.value("resizable", true);
    d.visible = req.value("visible", true);
    d.data_dir = req.value("data_dir", "");
    d.init_script = req.value("init_script", "");
    d.world_script = req.value("world_script", "");
    d.world_message_name = req.value("world_message_name", "");
    // A handler cannot arrive as JSON, so a window that names its world messages gets the echo
    // handler; without a name the field keeps its default.
    if (!d.world_message_name.empty()) d.world_messages = echo_world_message;
    d.content_rules = req.value("content_rules", "");
    d.clear_service_workers = req.value("clear_service_workers", false);
    // A refusal, such as one from check_window_desc for the label or other fields, comes back to
    // the client as the error text.
    auto made = app_.create_window(d);
    return made ? success() : failure(made.error());
  }

  // Runs on the main thread. Each path has to call done, or the client waits out the limit in
  // on_main. eval and snapshot keep done for a WebKit callback that comes later; the other
  // operations answer before this returns.
  void main_op(const std::string& op, const Json& req, Done done) {
    if (op == "windows") return done(success({{"windows", windows()}}));
    if (op == "tray") return done(tray());
    if (op == "tray_item") {
      TrayIcon* t = app_.tray();
      if (t == nullptr) return done(failure("tepsi yok"));
      return done(t->activate(req.value("id", "")) ? success() : failure("öğe yok"));
    }
    // Everything below needs a window, so an unknown operation is reported as unknown only when
    // the label names an existing one; otherwise the answer is the missing window.
    WebWindow* w = app_.find_window(req.value("label", ""));
    if (w == nullptr) return done(failure("pencere yok"));
    if (op == "close") {
      // Goes the way of the user's close button, so the close handler is asked and may keep the
      // window. The success below says only that closing was requested.
      app_.request_close(w->label);
      return done(success());
    }
    if (op == "destroy") {  // the shell's own close, as when the core no longer wants the window
      // The destroy signal runs on_destroy within this call, which frees the WebWindow, so w must
      // not be used after it.
      gtk_widget_destroy(w->toplevel);
      return done(success());
    }
    if (op == "minimize") {
      gtk_window_iconify(GTK_WINDOW(w->toplevel));
      return done(success());
    }
    if (op == "load") {
      // Success is answered before the page has loaded; a finished load appears in the history as
      // a "loaded" entry.
      webkit_web_view_load_uri(w->view, req.value("uri", "about:blank").c_str());
      return done(success());
    }
    if (op == "eval") return eval(*w, req, std::move(done));
    if (op == "snapshot") return snapshot(*w, req.value("path", ""), std::move(done));
    if (op == "screen_grab") return screen_grab(*w, req.value("path", ""), done);
    done(failure("bilinmeyen işlem: " + op));
  }

  Json windows() {
    Json list = Json::array();
    for (WebWindow* w : app_.windows()) {
      GtkAllocation content{}, outer{};
      gtk_widget_get_allocation(GTK_WIDGET(w->view), &content);
      gtk_widget_get_allocation(w->toplevel, &outer);
      GdkWindow* gdk = gtk_widget_get_window(w->toplevel);
      // A toplevel that is not realized has no GdkWindow yet and counts as not iconified.
      const bool iconified = gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED) != 0;
      const char* uri = webkit_web_view_get_uri(w->view);
      const char* title = gtk_window_get_title(GTK_WINDOW(w->toplevel));
      // shown and mapped are GTK's own flags, given beside the shell's is_visible so that tests
      // can tell them apart. The content size is that of the web view and the other size that of
      // the toplevel widget. xid is null where x11_window_id gives 0.
      list.push_back({{"label", w->label},
                      {"app_pages", w->app_pages},
                      {"visible", is_visible(*w)},
                      {"shown", static_cast<bool>(gtk_widget_get_visible(w->toplevel))},
                      {"mapped", static_cast<bool>(gtk_widget_get_mapped(w->toplevel))},
                      {"iconified", iconified},
                      {"staged", w->stage != nullptr},
                      {"title", title != nullptr ? title : ""},
                      {"resizable", static_cast<bool>(gtk_window_get_resizable(GTK_WINDOW(w->toplevel)))},
                      {"content_width", content.width},
                      {"content_height", content.height},
                      {"width", outer.width},
                      {"height", outer.height},
                      {"xid", x11_window_id(gdk) != 0 ? Json(x11_window_id(gdk)) : Json()},
                      {"uri", uri != nullptr ? uri : ""}});
    }
    return list;
  }

  Json tray() {
    TrayIcon* t = app_.tray();
    // Having no tray is a regular answer here, while tray_item treats it as a failure.
    if (t == nullptr) return success({{"exists", false}});
    Json items = Json::array();
    for (const auto& item : t->wanted().items) items.push_back({{"id", item.id}, {"label", item.label}});
    const char* title = app_indicator_get_title(t->indicator());
    // With an error code given, exists() returns false on a file system error instead of throwing
    // on the main thread.
    std::error_code ec;
    return success({{"exists", true},
                    {"tooltip", t->wanted().tooltip},
                    {"title", title != nullptr ? title : ""},
                    {"active", app_indicator_get_status(t->indicator()) == APP_INDICATOR_STATUS_ACTIVE},
                    {"icon_file", t->icon_file().string()},
                    {"icon_file_exists", std::filesystem::exists(t->icon_file(), ec)},
                    {"fallback", {{"used", t->fallback().used},
                                  {"embedded", t->fallback().embedded},
                                  {"tooltip", t->fallback().tooltip}}},
                    {"items", items}});
  }

  // Carries done through the single gpointer of a C callback; the callback takes ownership and
  // frees it.
  struct Pending {
    Done done;
  };

  // WebKit runs the script as the body of an async function: it needs a return to give a value,
  // and a returned promise is awaited first. So "return 1 + 1" answers 2, and a script without a
  // return answers null. An empty world means the page's own script world.
  void eval(WebWindow& w, const Json& req, Done done) {
    const std::string body = req.value("script", "");
    const std::string world = req.value("world", "");
    webkit_web_view_call_async_javascript_function(
        w.view, body.c_str(), -1, nullptr, world.empty() ? nullptr : world.c_str(), "lunvar-test://eval", nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Pending> p(static_cast<Pending*>(data));
          GError* error = nullptr;
          JSCValue* value =
              webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
          if (value == nullptr) {
            std::string why = error != nullptr ? error->message : "bilinmeyen hata";
            if (error != nullptr) g_error_free(error);
            return p->done(failure(why));
          }
          Json out;
          // undefined has no JSON form, so out stays null for it. Text that does not parse is
          // turned into null further down as well.
          if (!jsc_value_is_undefined(value)) {
            gchar* text = jsc_value_to_json(value, 0);
            if (text != nullptr) {
              out = Json::parse(text, nullptr, false);
              g_free(text);
            }
          }
          g_object_unref(value);
          p->done(success({{"value", out.is_discarded() ? Json() : out}}));
        },
        new Pending{std::move(done)});
  }

  void snapshot(WebWindow& w, const std::string& path, Done done) {
    // Holds its own copy of the path, because the callback runs after snapshot has returned and
    // the caller's string is gone.
    struct Shot {
      std::string path;
      Done done;
    };
    webkit_web_view_get_snapshot(
        w.view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<Shot> s(static_cast<Shot*>(data));
          GError* error = nullptr;
          cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
          if (surface == nullptr) {
            std::string why = error != nullptr ? error->message : "görüntü alınamadı";
            if (error != nullptr) g_error_free(error);
            return s->done(failure(why));
          }
          const bool written = cairo_surface_write_to_png(surface, s->path.c_str()) == CAIRO_STATUS_SUCCESS;
          cairo_surface_destroy(surface);
          s->done(written ? success() : failure("yazılamadı"));
        },
        new Shot{path, std::move(done)});
  }

  // The window as it is on the screen (decorations excluded): what the X server shows.
  void screen_grab(WebWindow& w, const std::string& path, const Done& done) {
    GdkWindow* gdk = gtk_widget_get_window(w.toplevel);
    // A window that is not mapped has no pixels on the screen to read, so it is refused before the
    // grab.
    if (gdk == nullptr || !gtk_widget_get_mapped(w.toplevel)) return done(failure("pencere ekranda değil"));
    GdkPixbuf* pixels =
        gdk_pixbuf_get_from_window(gdk, 0, 0, gdk_window_get_width(gdk), gdk_window_get_height(gdk));
    if (pixels == nullptr) return done(failure("görüntü alınamadı"));
    GError* error = nullptr;
    const bool saved = gdk_pixbuf_save(pixels, path.c_str(), "png", &error, nullptr);
    g_object_unref(pixels);
    if (!saved) {
      std::string why = error->message;
      g_error_free(error);
      return done(failure(why));
    }
    done(success());
  }

  GtkApp& app_;
  std::string path_;
  // -1 while no socket is open, which is how stop knows whether there is one to close.
  int fd_ = -1;
  std::jthread acceptor_;
  // Guards client_fds_, clients_ and history_, which the acceptor, the client threads, the
  // observer and stop share.
  std::mutex mu_;
  std::vector<int> client_fds_;
  std::vector<std::jthread> clients_;
  Json history_ = Json::array();
};

// Set only once the hook listens. It stays null without the socket variable or after a failed
// listen, and stop() then does nothing.
Hook* g_hook = nullptr;
}  // namespace

void start(GtkApp& app) {
  auto path = env_text(kSocketVariable);
  if (!path || path->empty()) return;
  // Never deleted, since the observer set below keeps this raw pointer.
  auto* hook = new Hook(app, *path);
  // The history starts before anything else is observed.
  app.set_observer([hook](const std::string& what, const Json& detail) { hook->record(what, detail); });
  hook->record("hook-started", Json::object());
  if (!hook->listen()) {
    (void)std::fprintf(stderr, "[lunvar] test kancası dinleyemedi: %s\n", path->c_str());
    return;
  }
  (void)std::fprintf(stderr, "[lunvar] test kancası açık: %s\n", path->c_str());
  // Comes last, so that stop() only ever meets a hook whose acceptor was started.
  g_hook = hook;
}

void stop() {
  if (g_hook != nullptr) g_hook->stop();
  // The hook object stays: the observer may still record during the shutdown.
}

std::string main_page(const std::string& configured) {
  // A variable that is set but empty counts as not set, and the configured page is kept.
  auto page = env_text(kMainPageVariable);
  return page && !page->empty() ? *page : configured;
}

std::optional<ServedPage> test_page(const std::string& path) {
  auto dir = env_text(kPagesVariable);
  if (!dir || dir->empty() || !path.starts_with(kTestPrefix)) return std::nullopt;
  const std::string relative = path.substr(kTestPrefix.size());
  // Any two dots in a row are refused, even within a name such as a..b.js. For a plain path the
  // prefix is swapped for the folder: with the folder /tmp/p, /test/a/b.html is read from
  // /tmp/p/a/b.html.
  if (relative.empty() || relative.find("..") != std::string::npos) return std::nullopt;
  const std::filesystem::path file = std::filesystem::path(*dir) / relative;
  bool ok = false;
  ServedPage page;
  page.body = read_file(file, ok);
  if (!ok) return std::nullopt;
  const std::string ext = file.extension().string();
  page.mime = ext == ".html" ? "text/html; charset=utf-8"
              : ext == ".js" ? "text/javascript; charset=utf-8"
                             : "application/octet-stream";
  // A test page may carry its own policy beside it; otherwise it gets the embedded pages' policy.
  bool has_policy = false;
  // The policy of a.html is read from a.html.csp, with line breaks at its end cut off. What
  // decides is whether that file opens: an empty one gives an empty policy, not the embedded
  // pages' policy.
  std::string policy = read_file(file.string() + ".csp", has_policy);
  while (!policy.empty() && (policy.back() == '\n' || policy.back() == '\r')) policy.pop_back();
  page.content_security_policy = has_policy ? policy : sayfa_politikasi(path);
  return page;
}

}  // namespace lunvar::gtk::test_hook
