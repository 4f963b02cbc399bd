#include "backend/gtk/main_thread.h"

#include <glib.h>

#include <thread>

namespace lunvar::gtk {

namespace {
std::thread::id g_main_id;

gboolean run_posted(gpointer data) {
  auto* fn = static_cast<std::function<void()>*>(data);
  if (!shutting_down().load()) (*fn)();
  return G_SOURCE_REMOVE;
}

void free_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }
}  // namespace

void mark_main_thread() { g_main_id = std::this_thread::get_id(); }

bool on_main_thread() { return std::this_thread::get_id() == g_main_id; }

std::atomic<bool>& shutting_down() {
  static std::atomic<bool> down{false};
  return down;
}

void post_to_main(std::function<void()> fn) {
  // g_idle_add_full is safe from any thread and always defers, unlike g_main_context_invoke, which would run
  // the work inline when the caller already owns the context.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new std::function<void()>(std::move(fn)), free_posted);
}

}  // namespace lunvar::gtk
