#include "paths/gunluk.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <cstdio>
#include <mutex>
#include <vector>

#include "runtime/app_handle.h"

namespace lunvar {

namespace {
constexpr const char* kLogFolder = "gunluk";
constexpr const char* kLogFile = "kabuk.log";

// Set once, before background tasks start; read without a lock afterwards.
std::atomic<const std::filesystem::path*> GUNLUK_YOLU{nullptr};

int64_t unix_seconds() {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
  return s < 0 ? 0 : s;
}

// One write call per line so that simultaneous callers do not interleave inside a line.
void write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}
}  // namespace

void gunluk_yolu_kur(const std::filesystem::path& file) {
  const std::filesystem::path* expected = nullptr;
  auto* fresh = new std::filesystem::path(file);  // lives for the process, like the cell it fills
  if (!GUNLUK_YOLU.compare_exchange_strong(expected, fresh)) delete fresh;
}

void gunluk_kur(AppHandle& app) {
  auto dir = app.app_local_data_dir();
  if (!dir) return;
  const std::filesystem::path folder = *dir / kLogFolder;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  gunluk_yolu_kur(folder / kLogFile);
}

std::optional<std::filesystem::path> gunluk_yolu() {
  const auto* p = GUNLUK_YOLU.load();
  if (p == nullptr) return std::nullopt;
  return *p;
}

void gunluk(const std::string& mesaj) {
  write_all(STDERR_FILENO, mesaj + "\n");
  const auto* path = GUNLUK_YOLU.load();
  if (path == nullptr) return;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(*path, ec);
  if (!ec && size > kGunlukSinir) ::truncate(path->c_str(), 0);
  const int fd = ::open(path->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  write_all(fd, std::to_string(unix_seconds()) + " " + mesaj + "\n");
  ::close(fd);
}

namespace testing_only {
void gunluk_sifirla() {
  // A thread of an earlier test may still hold the old path: it is kept, never freed, like the one a real
  // run sets once.
  static std::mutex retired_mu;
  static std::vector<std::unique_ptr<const std::filesystem::path>> retired;
  if (const auto* old = GUNLUK_YOLU.exchange(nullptr)) {
    const std::lock_guard lock(retired_mu);
    retired.emplace_back(old);
  }
}
}  // namespace testing_only

}  // namespace lunvar
