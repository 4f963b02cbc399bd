#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <stop_token>

#include <nlohmann/json.hpp>

#include "runtime/result.h"

namespace lunvar {
class AppHandle;

// Asks the core every 15 seconds and relaunches it when it stays silent while its port is free: one silent
// cycle is forgiven while a core is believed to run, at most five attempts in a row with growing pauses,
// and the first answer re-arms them. A port held by something that does not answer is reported, never
// touched.
class CekirdekNobetcisi {
 public:
  using SaglikSorusu = std::function<Result<nlohmann::json>()>;
  // `saglik` is the health check; benchmarks wrap it to see when a request is in flight.
  explicit CekirdekNobetcisi(AppHandle& app, SaglikSorusu saglik = {});
  // Runs the cycles until `stop` is requested.
  void calis(std::stop_token stop);
  // The miss counter: 0 healthy, 1–5 attempts (or the forgiven cycle) of the current silent stretch.
  uint32_t sayac() const { return sayac_.load(); }

 private:
  // One cycle after its first sleep; false when the stop ended it.
  bool dongu(std::stop_token stop);

  AppHandle& app_;
  SaglikSorusu saglik_;
  std::atomic<uint32_t> sayac_{0};
};

// Starts the watchdog as a background task for the life of the shell.
void cekirdek_nobetcisi(AppHandle& app);

}  // namespace lunvar
