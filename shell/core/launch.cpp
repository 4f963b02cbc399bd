/*
 * Starts the core process, one launch at a time under a single mutex. A launch passes the exit and
 * update gates, clears left-over cores from the port, prepares the resource folder, then spawns
 * the core with its environment and attaches the output reader. The gates are asked before the
 * slow steps and again after them, because an exit can begin in between.
 */
#include "core/launch.h"

#include <atomic>

#include "app/instance_lock.h"
#include "core/agent_port.h"
#include "core/core_handle.h"
#include "core/core_state.h"
#include "core/orphan_cleanup.h"
#include "core/output_reader.h"
#include "core/process_tools.h"
#include "core/resources.h"
#include "profiles/profile_name.h"
#include "runtime/app_handle.h"

namespace lunvar {

namespace {
constexpr const char* kKapaniyor = "kabuk kapanıyor, çekirdek başlatılmadı";
constexpr const char* kGuncellemeKuruluyor = "güncelleme kuruluyor, çekirdek başlatılmadı";

std::atomic<bool>& guncelleme_citi() {
  static std::atomic<bool> up{false};
  return up;
}
}  // namespace

void cekirdek_baslatmayi_kapat() {
  // Waiting for the mutex lets a launch under way finish before the fence goes up. A thread that
  // already holds it must not call this, since std::mutex is not recursive.
  std::lock_guard lock(baslatma_kilidi());
  guncelleme_citi().store(true);
}

void cekirdek_baslatmayi_ac() { guncelleme_citi().store(false); }

bool cekirdek_baslatma_kapali() { return guncelleme_citi().load(); }

std::mutex& baslatma_kilidi() {
  static std::mutex mu;
  return mu;
}

Result<std::shared_ptr<ChildHandle>> spawn_core(AppHandle& app, std::stop_token stop) {
  std::lock_guard lock(baslatma_kilidi());
  return spawn_core_kilitli(app, stop);
}

// The caller must hold baslatma_kilidi(); nothing here checks it.
Result<std::shared_ptr<ChildHandle>> spawn_core_kilitli(AppHandle& app, std::stop_token stop) {
  if (cikis_basladi()) return err(kKapaniyor);
  if (cekirdek_baslatma_kapali()) return err(kGuncellemeKuruluyor);
  const std::string profil = profil_adi();
  const uint16_t port = agent_port();
  // The cleanup's sleeps end early when the caller stops or when the shell's exit begins.
  std::stop_source durdur;
  // Joins the caller's stop and the shell's exit into one token. A callback registered on an
  // already stopped token runs at once, so an early stop is not lost. durdur is declared before
  // both callbacks and so outlives them.
  std::stop_callback cagiran(stop, [&durdur] { durdur.request_stop(); });
  std::stop_callback cikis(cikis_isareti(), [&durdur] { durdur.request_stop(); });
  // Only the shell that owns the computer-wide lock may end cores it did not start.
  if (kilit_tutuluyor()) yetim_cekirdegi_temizle(app.clock(), port, durdur.get_token());
  if (durdur.stop_requested()) return err(kKapaniyor);
  const std::string varlik = varliklari_hazirla(app);
  if (cikis_basladi()) return err(kKapaniyor);
  if (cekirdek_baslatma_kapali()) return err(kGuncellemeKuruluyor);

  auto program = app.launcher().sidecar_path(std::string(kCekirdekAdi));
  if (!program) return err(program.error());
  SpawnSpec wanted;
  wanted.program = *program;
  wanted.env = {{"MRV_AGENT_PORT", std::to_string(port)},
              {"MRV_PROFIL", profil},
              {"MRV_AGENT_DATA", profil_veri_dizini(profil)},
              {"MRV_VARLIK_DIR", varlik}};
  auto child = app.launcher().spawn(wanted);
  if (!child) return err(child.error());
  auto handle = std::make_shared<CekirdekHandle>(child->handle);
  // The reader and the caller share this handle, so it lives until both let go.
  cekirdek_okuyucusu(app, handle, child->events);
  return std::shared_ptr<ChildHandle>(handle);
}

}  // namespace lunvar
