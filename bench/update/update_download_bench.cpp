// Update download benchmark: a 200 MiB archive from a loopback server, downloaded to the private file,
// hashed on the fly and its signature checked, against `curl -o /dev/null` on the same file in the same
// run; and the growth of this process's resident memory while it happens. Prints figures, asserts nothing.
//   build/bench/update_download_bench [--mib N] [--runs N]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "update/download.h"
#include "update/minisign.h"

namespace fs = std::filesystem;
using namespace lunvar;

namespace {

// Serves one file to every GET, with sendfile, one request per connection.
class FileServer {
 public:
  explicit FileServer(fs::path file) : file_(std::move(file)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { loop(); });
  }
  ~FileServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/a.tar.gz"; }

 private:
  void loop() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      char buf[4096];
      std::string in;
      while (in.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::read(c, buf, sizeof buf);
        if (n <= 0) break;
        in.append(buf, static_cast<size_t>(n));
      }
      const int f = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat st{};
      ::fstat(f, &st);
      const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/gzip\r\nContent-Length: " +
                               std::to_string(st.st_size) + "\r\nConnection: close\r\n\r\n";
      ::send(c, head.data(), head.size(), MSG_NOSIGNAL);
      off_t off = 0;
      while (off < st.st_size) {
        if (::sendfile(c, f, &off, static_cast<size_t>(st.st_size - off)) <= 0) break;
      }
      ::close(f);
      ::shutdown(c, SHUT_WR);
      ::close(c);
    }
  }

  fs::path file_;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

long status_kib(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(field)) return std::stol(line.substr(std::strlen(field)));
  }
  return -1;
}

void reset_peak_rss() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string b64(const std::string& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t mib = 200;
  int runs = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--mib") mib = std::stoull(argv[i + 1]);
    if (std::string(argv[i]) == "--runs") runs = std::stoi(argv[i + 1]);
  }
  if (sodium_init() < 0) return 1;
  char tmpl[] = "/tmp/lunvar-update-bench-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  const fs::path file = dir / "a.tar.gz";
  {
    // Random bytes: nothing on the way can compress them.
    std::ofstream out(file, std::ios::binary);
    std::string block(1024 * 1024, '\0');
    for (uint64_t i = 0; i < mib; ++i) {
      randombytes_buf(block.data(), block.size());
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  const uint64_t size = mib * 1024 * 1024;

  // A minisign key and a prehashed signature over the file, made here.
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(pk, sk);
  std::string key_id(8, '\0');
  randombytes_buf(key_id.data(), key_id.size());
  Blake2b512 hash{};
  {
    crypto_generichash_state st;
    crypto_generichash_init(&st, nullptr, 0, hash.size());
    std::ifstream in(file, std::ios::binary);
    std::string buf(1 << 20, '\0');
    while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
      crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(buf.data()), static_cast<size_t>(in.gcount()));
    }
    crypto_generichash_final(&st, hash.data(), hash.size());
  }
  unsigned char sig[64];
  crypto_sign_detached(sig, nullptr, hash.data(), hash.size(), sk);
  const std::string trusted = "version:9.9.9";
  std::string global_msg(reinterpret_cast<char*>(sig), 64);
  global_msg += trusted;
  unsigned char global[64];
  crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(global_msg.data()), global_msg.size(), sk);
  const std::string pub_file = "untrusted comment: bench\n" + b64("Ed" + key_id + std::string(reinterpret_cast<char*>(pk), 32)) + "\n";
  const std::string sig_file = "untrusted comment: bench\n" + b64("ED" + key_id + std::string(reinterpret_cast<char*>(sig), 64)) +
                               "\ntrusted comment: " + trusted + "\n" + b64(std::string(reinterpret_cast<char*>(global), 64)) + "\n";
  auto key = acik_anahtar_coz(b64(pub_file));
  auto parsed = imza_coz(b64(sig_file));
  if (!key || !parsed) {
    std::fprintf(stderr, "key or signature: %s %s\n", key.ok() ? "" : key.error().c_str(), parsed.ok() ? "" : parsed.error().c_str());
    return 1;
  }

  FileServer server(file);
  std::vector<double> curl_s, ours_s;
  long growth_kib = 0;
  for (int r = 0; r < runs; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    const int rc = std::system(("curl -s -o /dev/null --noproxy '*' '" + server.url() + "'").c_str());
    curl_s.push_back(seconds_since(t0));
    if (rc != 0) std::fprintf(stderr, "curl failed (%d)\n", rc);

    const long rss_before = status_kib("VmRSS:");
    reset_peak_rss();
    t0 = std::chrono::steady_clock::now();
    uint64_t blocks = 0;
    auto got = arsivi_indir(server.url(), dir / "guncelleme", [&](size_t, uint64_t) { ++blocks; });
    Status verified = got ? imza_dogrula(*key, *parsed, got->hash, "9.9.9") : Status(err(got.error()));
    ours_s.push_back(seconds_since(t0));
    const long peak = status_kib("VmHWM:");
    growth_kib = std::max(growth_kib, peak - rss_before);
    if (!verified) std::fprintf(stderr, "download or verify failed: %s\n", verified.error().c_str());
    std::printf("run %d: curl %.3f s, download+verify %.3f s (%llu blocks)\n", r + 1, curl_s.back(), ours_s.back(),
                static_cast<unsigned long long>(blocks));
  }
  std::sort(curl_s.begin(), curl_s.end());
  std::sort(ours_s.begin(), ours_s.end());
  const double curl_mibs = static_cast<double>(mib) / curl_s[curl_s.size() / 2];
  const double ours_mibs = static_cast<double>(mib) / ours_s[ours_s.size() / 2];
  std::printf("archive: %llu MiB from a loopback server, median of %d runs\n", static_cast<unsigned long long>(mib), runs);
  std::printf("curl -o /dev/null:  %.0f MiB/s\n", curl_mibs);
  std::printf("download + verify:  %.0f MiB/s  (%.2f x curl; goal at least 0.9)\n", ours_mibs, ours_mibs / curl_mibs);
  std::printf("resident memory growth during download + verify: %.1f MiB (goal at most 16)\n", growth_kib / 1024.0);
  (void)size;
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
