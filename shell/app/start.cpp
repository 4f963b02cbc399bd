#include "app/start.h"

#include <pthread.h>

#include <csignal>
#include <cstdio>

#include "app/second_instance.h"
#include "app/setup_sequence.h"
#include "commands/command_table.h"
#include "config/app_config.h"
#include "config/embedded_assets.h"
#include "core/core_state.h"
#include "core/stop.h"
#include "paths/gunluk.h"
#include "profiles/profile_name.h"
#include "runtime/startup_marks.h"
#include "update/layout.h"
#include "update/log_value.h"
#include "update/rollback.h"
#include "update/stream_get.h"
#include "windows/close_request.h"

namespace lunvar {

namespace {
constexpr size_t kConfigThreadStack = 8 * 1024 * 1024;
constexpr int kStartFailedStatus = 101;

struct Materialised {
  WindowDesc main_window;
  bool ok = false;
  std::string error;
};

// Builds the configuration and checks that every embedded page and the icon decode.
void* materialise(void* out) {
  auto* m = static_cast<Materialised*>(out);
  m->main_window = config::main_window();
  for (const char* page : {"/index.html", "/uyap-inject.js", "/uyap-gozlem.js", "/uyap-sayfa.js"}) {
    if (auto p = gomulu_sayfa(page); !p) {
      m->error = p.error();
      return nullptr;
    }
  }
  if (varsayilan_simge().empty()) {
    m->error = "varsayılan pencere simgesi çözülemedi";
    return nullptr;
  }
  m->ok = true;
  return nullptr;
}

// Starts materialise on a worker thread with an 8 MiB stack; false when the thread cannot be made.
bool start_materialising(Materialised& m, pthread_t& worker) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kConfigThreadStack);
  const int rc = pthread_create(&worker, &attr, materialise, &m);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    (void)std::fprintf(stderr, "unable to create thread with 8MiB stack\n");
    return false;
  }
  return true;
}

// The installation and the staging folder when this start runs a new version that has not proved itself.
std::optional<std::pair<KurulumYeri, std::filesystem::path>> kanitlanmamis_calisma(AppHandle& app) {
  auto exe = app.own_executable();
  if (!exe) return std::nullopt;
  auto yer = kurulum_yeri(*exe);
  if (!yer) return std::nullopt;
  auto staging = kanitlanmamis_surum_calisiyor(*yer);
  if (!staging) return std::nullopt;
  return std::pair{*yer, *staging};
}
}  // namespace

int kabuk_baslat(const std::vector<std::string>& args, const BackendFactory& make_backend) {
  (void)std::signal(SIGPIPE, SIG_IGN);  // see below
  komut_satiri_kur(args);
  if (!kilidi_al_ya_da_bildir(profil_adi())) return 0;
  return kabuk_baslat_kilitli(args, make_backend);
}

int kabuk_baslat_kilitli(const std::vector<std::string>& args, const BackendFactory& make_backend) {
  // A launcher that went away leaves our standard error without a reader: a write there must fail as an
  // error, not end the shell and leave its core running. Children get the default back (the launchers
  // reset every disposition).
  (void)std::signal(SIGPIPE, SIG_IGN);
  komut_satiri_kur(args);
  // The configuration is materialised on its worker while the desktop opens (they share nothing), and is
  // waited for before the application is built.
  Materialised m;
  pthread_t worker{};
  if (!start_materialising(m, worker)) return kStartFailedStatus;
  // A shell that cannot show its windows must not run on: it would start a core and tell it that windows
  // are open that nobody can see. The in-memory backend is for LUNVAR_BACKEND=fake only.
  std::unique_ptr<Backend> backend = make_backend();
  pthread_join(worker, nullptr);
  baslangic_izi("config");
  if (!backend) {
    (void)std::fprintf(stderr, "[lunvar] Morvena Lunvar başlatılamadı: masaüstü açılamadı (ekran yok ya da bağlanılamadı); "
                               "masaüstü olmadan çalıştırmak için LUNVAR_BACKEND=fake\n");
    return kStartFailedStatus;
  }
  paylasilan_durumu_kaydet();
  Backend& app = *backend;
  // The update's transfers run in the helper installed beside this program (update/stream_get.h says why);
  // never one found on a search path. A missing helper makes each transfer fail with a clear error.
#if !defined(__APPLE__)
  if (auto exe = app.own_executable(); exe) {
    aktarim_yardimcisini_ayarla((exe->parent_path() / std::string(kAktarimProgrami)).string());
  }
#endif
  auto table = std::make_shared<CommandTable>(komut_tablosu());
  app.set_command_handler([&app, table](const CommandCall& call, const CommandReply& reply) {
    table->dispatch(app, call, reply);
  });
  app.set_setup_hook([&app] { return kurulum(app); });
  app.set_close_request_handler([&app](const std::string& label) { return pencere_kapatma_istegi(app, label); });

  baslangic_izi("backend");
  if (!m.ok) {
    (void)std::fprintf(stderr, "[lunvar] uygulama bağlamı oluşturulurken çöktü (generated application context panicked "
                               "during creation): %s\n", m.error.c_str());
    return kStartFailedStatus;
  }
  // Whatever asks for the exit, every core the shell started is stopped first, and none starts after. A new
  // version that has not proved itself yet and is asked to end (a quit, the session's stop) keeps its
  // chance: its start is given back first, so the next start runs it again instead of rolling it back.
  app.set_exit_requested_handler([&app, unproved = kanitlanmamis_calisma(app)] {
    if (unproved) {
      if (auto given_back = kanitlanmamis_surum_duzgun_bitti(unproved->first, unproved->second); !given_back) {
        gunluk("[lunvar] yeni sürümün açılışı geri sayılamadı: " + gunluk_degeri(given_back.error()));
      }
    }
    cikista_cekirdekleri_durdur(app);
  });
  return app.run(m.main_window);
}

}  // namespace lunvar
