#include "core/output_reader.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "core/core_handle.h"
#include "core/core_state.h"
#include "paths/gunluk.h"
#include "paths/paths.h"
#include "profiles/profile_name.h"
#include "runtime/app_handle.h"

namespace lunvar {

namespace {
constexpr const char* kCekirdekOlayi = "mrv-cekirdek";

// The launcher's event stream blocks without a way to cancel it. A pump thread owns that wait and hands
// the events over here, where the reader task can wait with its stop token.
class OlayKuyrugu {
 public:
  void ekle(ProcessEvent e) {
    std::lock_guard lock(mu_);
    kuyruk_.push_back(std::move(e));
    cv_.notify_all();
  }
  void kapat() {
    std::lock_guard lock(mu_);
    kapali_ = true;
    cv_.notify_all();
  }
  // The next event; nothing once the stream is closed or the stop is requested.
  std::optional<ProcessEvent> al(std::stop_token stop) {
    std::unique_lock lock(mu_);
    cv_.wait(lock, stop, [&] { return !kuyruk_.empty() || kapali_; });
    if (stop.stop_requested() || kuyruk_.empty()) return std::nullopt;
    ProcessEvent e = std::move(kuyruk_.front());
    kuyruk_.pop_front();
    return e;
  }

 private:
  std::mutex mu_;
  std::condition_variable_any cv_;
  std::deque<ProcessEvent> kuyruk_;
  bool kapali_ = false;
};

void sonlandi(AppHandle& app, const std::shared_ptr<ChildHandle>& handle, const ProcessEvent& e) {
  const std::string kod = e.code ? "Some(" + std::to_string(*e.code) + ")" : "None";
  // A core the shell stopped itself did not fail: its end is logged as what it is.
  const auto* own = dynamic_cast<const CekirdekHandle*>(handle.get());
  if (own != nullptr && own->durduruldu()) {
    gunluk("[lunvar] Çekirdek durduruldu (kod: " + kod + ").");
  } else {
    gunluk("[lunvar] ÇEKİRDEK DURDU (kod: " + kod + "). Kasa erişilemez.");
  }
  cekirdek_bitti(handle);
  app.emit_all(kCekirdekOlayi, Json{{"durum", "durdu"}, {"kod", e.code ? Json(*e.code) : Json(nullptr)}});
}

void oku(AppHandle& app, const std::shared_ptr<ChildHandle>& handle, OlayKuyrugu& kuyruk, std::stop_token stop) {
  while (auto e = kuyruk.al(stop)) {
    switch (e->kind) {
      case ProcessEvent::Kind::Stderr: {
        const std::string satir = bosluk_kirp(utf8_lossy(e->line));
        if (!satir.empty()) gunluk("[cekirdek] " + satir);
        break;
      }
      case ProcessEvent::Kind::Terminated:
        sonlandi(app, handle, *e);
        return;
      case ProcessEvent::Kind::Stdout:
      case ProcessEvent::Kind::Error:
        break;  // the core's standard output and the launcher's own errors are not the log's business
    }
  }
}
}  // namespace

void cekirdek_okuyucusu(AppHandle& app, const std::shared_ptr<ChildHandle>& handle,
                        const std::shared_ptr<ProcessEvents>& events) {
  auto kuyruk = std::make_shared<OlayKuyrugu>();
  std::thread([events, kuyruk] {
    while (auto e = events->next()) kuyruk->ekle(std::move(*e));
    kuyruk->kapat();
  }).detach();
  app.spawn_task([&app, handle, kuyruk](std::stop_token stop) {
    // The runtime shuts down only after the cores were stopped; a core still running here would be left
    // behind with nobody to watch it.
    std::stop_callback bitir(stop, [handle] { (void)handle->kill(); });
    oku(app, handle, *kuyruk, stop);
  });
}

}  // namespace lunvar
