#include "app/backend_choice.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "backend/fake/fake_app.h"
#include "backend/fake/fake_restart.h"
#include "backend/posix/posix_launcher.h"
#include "backend/posix/posix_paths.h"
#include "config/app_config.h"
#include "config/version.h"
#include "process/cloexec.h"
#ifdef LUNVAR_HAS_GTK
#include "backend/gtk/gtk_backend.h"
#elif defined(LUNVAR_HAS_COCOA)
#include "backend/cocoa/cocoa_backend.h"
#endif

namespace lunvar {

namespace {
int stop_pipe[2] = {-1, -1};

void on_stop_signal(int) {
  const char byte = 1;
  (void)!::write(stop_pipe[1], &byte, 1);
}

// The in-memory backend on the real clock, real processes and real folders: it runs everything but draws
// nothing, for machines without a desktop.
std::unique_ptr<Backend> headless() {
  auto app = std::make_unique<fake::FakeApp>(std::make_unique<SteadyClock>(), posix::make_launcher());
  if (auto d = posix::app_local_data_dir()) app->data_dir = *d;
  if (auto e = posix::own_executable()) {
    app->executable = *e;
    app->restarter = [program = *e, args = fake::kendi_argumanlari()] { (void)fake::kendini_yeniden_calistir(program, args); };
  }
  if (auto r = posix::resource_path("")) app->resource_dir = *r;
  app->version = std::string(config::surum());
  // Ctrl+C and TERM are exit requests, so the cores are stopped before the process ends: the handler only
  // writes a byte to a pipe, and a thread turns it into the request.
  if (cloexec_pipe(stop_pipe)) {
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    std::thread([raw = app.get()] {
      char byte = 0;
      while (::read(stop_pipe[0], &byte, 1) < 0 && errno == EINTR) {
      }
      raw->request_exit(0);
    }).detach();
  }
  (void)std::fprintf(stderr, "[lunvar] LUNVAR_BACKEND=fake: pencereler ve tepsi bellekte tutuluyor, çizilmiyor (çıkmak için Ctrl+C)\n");
  return app;
}
}  // namespace

std::unique_ptr<Backend> secili_arka_uc() {
  const char* choice = std::getenv("LUNVAR_BACKEND");  // NOLINT(concurrency-mt-unsafe): the shell changes its environment only at its start, before any thread
  if (choice != nullptr && std::string(choice) == "fake") return headless();
#ifdef LUNVAR_HAS_GTK
  return gtk::make_backend();  // null when no display can be opened: the start fails
#elif defined(LUNVAR_HAS_COCOA)
  return cocoa::make_backend();
#else
  return nullptr;
#endif
}

}  // namespace lunvar
