#pragma once
// Hashes a file while it is being written, on a thread of its own: the receiving thread only writes, and
// the hash, the slowest step of a download, runs beside it. The bytes are read back from the file, so the
// digest is of exactly what the file holds (what the installation later unpacks), and however far the hash
// lags behind, it needs no more memory than one read buffer.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/result.h"
#include "update/blake2b.h"

namespace lunvar {

class DosyaOzetleyici {
 public:
  // `fd` stays open and unmoved until bitir() has answered or the object is gone.
  explicit DosyaOzetleyici(int fd);
  // Abandons the hash (a failed download) and waits for its thread.
  ~DosyaOzetleyici();
  DosyaOzetleyici(const DosyaOzetleyici&) = delete;
  DosyaOzetleyici& operator=(const DosyaOzetleyici&) = delete;

  // The file now holds `bytes` bytes from its start, and they will not change.
  void yazildi(uint64_t bytes);
  // Hashes up to the last length announced, then answers the digest, or the error of a failed read.
  Result<Blake2b512> bitir();

 private:
  void calis(std::stop_token stop);

  const int fd_;
  std::mutex mu_;
  std::condition_variable_any cv_;
  uint64_t written_ = 0;
  bool finished_ = false;
  uint64_t hashed_ = 0;
  std::string error_;
  Blake2bAkisi hash_;
  std::jthread thread_;
};

}  // namespace lunvar
