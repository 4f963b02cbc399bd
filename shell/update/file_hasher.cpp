/*
 * The writer announces through yazildi() how far the file is filled, and the worker thread reads
 * that range back and feeds it to the digest. mu_ guards the lengths, the finish flag and the
 * error, while reading and hashing run outside it. bitir() must follow the last yazildi(), since
 * it joins the worker before taking the digest.
 */
#include "update/file_hasher.h"
#include "runtime/errno_text.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace lunvar {

namespace {
// Small enough to stay in the processor's cache between the read and the hash.
constexpr size_t kOkumaBlogu = 256 * 1024;
}  // namespace

DosyaOzetleyici::DosyaOzetleyici(int fd) : fd_(fd) {
  thread_ = std::jthread([this](std::stop_token stop) { calis(stop); });
}

DosyaOzetleyici::~DosyaOzetleyici() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

void DosyaOzetleyici::yazildi(uint64_t bytes) {
  {
    std::lock_guard lock(mu_);
    written_ = bytes;
  }
  cv_.notify_one();
}

Result<Blake2b512> DosyaOzetleyici::bitir() {
  {
    std::lock_guard lock(mu_);
    finished_ = true;
  }
  cv_.notify_one();
  if (thread_.joinable()) thread_.join();
  if (!error_.empty()) return err(error_);
  if (hashed_ != written_) return err("the download was not hashed to its end");
  return hash_.bitir();
}

void DosyaOzetleyici::calis(std::stop_token stop) {
  std::vector<unsigned char> buf(kOkumaBlogu);
  uint64_t done = 0;
  while (true) {
    uint64_t until = 0;
    bool last = false;
    {
      std::unique_lock lock(mu_);
      // A stop request ends this wait too, through the token. An announcement made during hashing
      // is not lost: with done at 1 MiB and written_ at 3 MiB, the wait passes at once.
      cv_.wait(lock, stop, [&] { return written_ > done || finished_; });
      if (stop.stop_requested()) return;
      until = written_;
      last = finished_;
    }
    while (done < until) {
      const size_t want = static_cast<size_t>(std::min<uint64_t>(buf.size(), until - done));
      // An explicit offset leaves the descriptor's file position, which the writer shares,
      // untouched.
      const ssize_t n = ::pread(fd_, buf.data(), want, static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        std::lock_guard lock(mu_);
        error_ = n < 0 ? std::string("could not read the download back: ") + errno_text(errno)
                       : std::string("the download file is shorter than written");
        return;
      }
      hash_.ekle(buf.data(), static_cast<size_t>(n));
      done += static_cast<uint64_t>(n);
      if (stop.stop_requested()) return;
    }
    {
      std::lock_guard lock(mu_);
      hashed_ = done;
    }
    if (last) return;
  }
}

}  // namespace lunvar
