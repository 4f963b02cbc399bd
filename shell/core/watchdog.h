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
  // The health check; a requested stop abandons it.
  using SaglikSorusu = std::function<Result<nlohmann::json>(std::stop_token)>;
  // `saglik` is the health check; benchmarks wrap it to see when a request is in flight. By default it is
  // core_health with its time-out on the app's clock, so a core that takes the request and never answers
  // costs the watchdog three seconds of that clock (virtual in tests) and a stop ends the wait at once.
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
