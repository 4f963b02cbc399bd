#pragma once
// A streaming GET for the updater: the body is handed over block by block as it arrives, never collected
// here. No transparent decompression, no proxy, redirects only to https.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "runtime/result.h"

namespace lunvar {

struct AkisYaniti {
  long status = 0;
  // Content-Length, when the response declared one.
  std::optional<uint64_t> declared;
  std::string content_type;
};

// How slow and how long one transfer may be. Settings (update/settings.h); these are their defaults.
struct AktarimSinirlari {
  // Fewer bytes per second than this, on average over a stall window, abandon the transfer: a server that
  // trickles a byte now and then cannot hold a check, and the update's running flag, for ever.
  uint64_t en_az_hiz = 1024;
  std::chrono::seconds durgunluk_penceresi{60};
  // The whole transfer, from the connection on, ends by then however fast it goes: the largest archive
  // (512 MiB) at 100 KiB/s still fits.
  std::chrono::seconds en_uzun_sure{2 * 60 * 60};
};

struct AkisIstegi {
  std::string url;
  // Called once, when the headers are in and before the first block; an error text aborts the transfer.
  std::function<Status(const AkisYaniti&)> on_headers;
  // Called for every block of the body; an error text aborts the transfer.
  std::function<Status(const char* data, size_t n)> on_block;
  // Where set (an open file, the download's), the body goes straight into this file instead: appended to
  // what it holds, with `on_written` told the length written so far after each write (on_block is not
  // called). Only the bytes up to the last length told are the transfer's; the caller checks the file's
  // length at the end.
  int body_fd = -1;
  std::function<Status(uint64_t written)> on_written;
  std::chrono::milliseconds connect_timeout{15000};
  AktarimSinirlari sinirlar;
  // A requested stop abandons the transfer at once (the error kStreamStopped): the shell is quitting.
  // (A transfer helper gets the limits on its command line; the stop ends it from this side.)
  std::stop_token stop;
};

constexpr const char* kStreamStopped = "the transfer was stopped";

// A transfer that brought `bytes` during a stall window of `elapsed` (at least the window) is abandoned when
// that averages below the least rate.
inline bool aktarim_durgun_mu(uint64_t bytes, std::chrono::nanoseconds elapsed, const AktarimSinirlari& s) {
  if (elapsed < s.durgunluk_penceresi) return false;
  const auto seconds = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
  return bytes < s.en_az_hiz * seconds;
}

// The transfer has run for `elapsed` since it began: past its longest time it ends.
inline bool aktarim_suresi_doldu(std::chrono::nanoseconds elapsed, const AktarimSinirlari& s) {
  return elapsed >= s.en_uzun_sure;
}

// Why a transfer was abandoned by these rules, for its error text.
inline std::string durgun_aktarim_metni(const AktarimSinirlari& s) {
  return "the transfer stalled: less than " + std::to_string(s.en_az_hiz) + " bytes per second arrived over " +
         std::to_string(s.durgunluk_penceresi.count()) + " s";
}
inline std::string uzun_aktarim_metni(const AktarimSinirlari& s) {
  return "the transfer did not end within " + std::to_string(s.en_uzun_sure.count()) + " s";
}

// The response's status and headers. A transport error, or an error returned by a callback, is an error
// text; any HTTP status is a response (the callbacks see only 2xx bodies when they check the status).
// Where a transfer helper is set (the shell sets the one installed beside it), the transfer runs in that
// small program (transfer_helper/): on Linux the TLS stack and the system's certificate store an https
// transfer loads (several megabytes that would stay for good) then live and die with the child. Otherwise,
// and on macOS, where the system's libcurl costs the shell nothing, it runs in this process.
Result<AkisYaniti> akis_get(const AkisIstegi& req);

// The transfer in this process, with the platform's HTTP library.
Result<AkisYaniti> akis_get_surecte(const AkisIstegi& req);

// The transfer helper program; empty: none (transfers run in this process).
void aktarim_yardimcisini_ayarla(const std::string& program);

}  // namespace lunvar
