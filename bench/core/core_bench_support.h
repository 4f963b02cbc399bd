#pragma once
// Shared pieces of the core-supervision benchmarks: a private folder with a copy of the development core,
// a free port, the shell log in the folder, and a look at the processes running that copy.
#include <arpa/inet.h>
#include <signal.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/agent_port.h"
#include "paths/gunluk.h"

namespace lunvar::bench {

namespace fs = std::filesystem;

// The development core sits beside the shell as mrv-kasa-core; `--cekirdek PATH` picks another.
inline fs::path cekirdek_kaynagi(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--cekirdek") return argv[i + 1];
  return fs::path(LUNVAR_SHELL_PATH).parent_path() / "mrv-kasa-core";
}

inline std::string secenek(int argc, char** argv, const std::string& ad, const std::string& varsayilan) {
  for (int i = 1; i + 1 < argc; ++i)
    if (argv[i] == ad) return argv[i + 1];
  return varsayilan;
}

inline uint16_t bos_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// A private folder: bin/mrv-kasa-core (a copy of the development core) and the shell log. The agent port is
// moved to a free one, so a developer's running shell and its core are never touched.
class Kurulum {
 public:
  explicit Kurulum(const fs::path& kaynak) {
    char tmpl[] = "/tmp/lunvar-core-bench-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    fs::create_directories(dir_ / "bin");
    exe_ = dir_ / "bin" / "mrv-kasa-core";
    fs::copy_file(kaynak, exe_);
    fs::permissions(exe_, fs::perms::owner_all);
    port_ = bos_port();
    testing_only::agent_portunu_ayarla(port_);
    gunluk_yolu_kur(dir_ / "kabuk.log");
    ::setenv("MRV_SIM_PORTAL_PORT", "yok", 1);
  }
  ~Kurulum() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }
  const fs::path& exe() const { return exe_; }
  uint16_t port() const { return port_; }

 private:
  fs::path dir_, exe_;
  uint16_t port_ = 0;
};

// Live (not zombie) processes running the program at `exe`.
inline std::vector<int> calisanlar(const fs::path& exe) {
  std::vector<int> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code lec;
    if (fs::read_symlink(e.path() / "exe", lec) != exe) continue;
    FILE* f = std::fopen((e.path() / "stat").c_str(), "r");
    if (f == nullptr) continue;
    char buf[512] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    const std::string stat(buf, n);
    const size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z') out.push_back(std::stoi(name));
  }
  return out;
}

// Whether a process id names a live process (a zombie is dead).
inline bool surec_canli(int pid) {
  if (::kill(pid, 0) != 0) return false;
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (f == nullptr) return false;
  char buf[512] = {};
  const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  const std::string stat(buf, n);
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

inline double yuzdelik(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

}  // namespace lunvar::bench
