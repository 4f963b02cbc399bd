#pragma once
// Shared pieces of the core-supervision tests: a temp folder, the shell log in it, standard-error capture,
// free loopback ports, copies of the stand-in core under the core's name, fake process tools.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/agent_port.h"
#include "core/core_state.h"
#include "core/process_tools.h"
#include "paths/gunluk.h"

#include "loopback_listen.h"
#include "reserved_port.h"
#include "temp_dir.h"

namespace lunvar::testing {

namespace fs = std::filesystem;

inline std::string dosya_oku(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void dosya_yaz(const fs::path& p, const std::string& text, fs::perms perms = fs::perms::owner_read |
                                                                                   fs::perms::owner_write) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
  fs::permissions(p, perms);
}

// Lines of a text without their line feeds.
inline std::vector<std::string> satirlar(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream s(text);
  for (std::string line; std::getline(s, line);) out.push_back(line);
  return out;
}

inline int sayisi(const std::vector<std::string>& lines, const std::string& part) {
  int n = 0;
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) ++n;
  return n;
}

// The shell log pointed at a file of its own for one test; the message part of each line (time stamp off).
class LogFile {
 public:
  explicit LogFile(const fs::path& file) : file_(file) {
    testing_only::gunluk_sifirla();
    gunluk_yolu_kur(file_);
  }
  ~LogFile() { testing_only::gunluk_sifirla(); }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& line : satirlar(dosya_oku(file_))) {
      const size_t sp = line.find(' ');
      out.push_back(sp == std::string::npos ? line : line.substr(sp + 1));
    }
    return out;
  }
  const fs::path& path() const { return file_; }

 private:
  fs::path file_;
};

// Everything written to file descriptor 2 while it lives (the shell log's standard-error copies too).
class StderrCapture {
 public:
  explicit StderrCapture(const fs::path& file) : file_(file) {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~StderrCapture() { restore(); }
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  std::vector<std::string> lines() const { return satirlar(dosya_oku(file_)); }

 private:
  fs::path file_;
  int saved_ = -1;
};

// A loopback listener held by the test; optionally it accepts and drops every connection at once, which is
// a program that holds the port but never answers.
class Listener {
 public:
  explicit Listener(uint16_t port = 0, bool drop_connections = false) {
    const LoopbackSocket l = loopback_listen(port, /*reuse=*/true);
    fd_ = l.fd;
    port_ = l.port;
    if (fd_ >= 0 && drop_connections) {
      dropper_ = std::jthread([fd = fd_](std::stop_token st) {
        while (!st.stop_requested()) {
          const int c = ::accept(fd, nullptr, nullptr);
          if (c < 0) return;
          ::close(c);
        }
      });
    }
  }
  ~Listener() { close(); }
  void close() {
    if (fd_ < 0) return;
    ::shutdown(fd_, SHUT_RDWR);  // wakes the accepting thread
    if (dropper_.joinable()) {
      dropper_.request_stop();
      dropper_.join();
    }
    ::close(fd_);
    fd_ = -1;
  }
  bool ok() const { return fd_ >= 0; }
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
  std::jthread dropper_;
};

// A port nobody listens on, for a core to bind: no other test program gets it while this one runs.
inline uint16_t bos_port() { return reserved_port(); }

// Waits in real time for a condition of the outside world (a process up, a line written). Not a timing rule:
// the limit only keeps a broken test from hanging.
inline bool bekle(const std::function<bool()>& kosul, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const auto son = std::chrono::steady_clock::now() + limit;
  while (!kosul()) {
    if (std::chrono::steady_clock::now() >= son) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Stand-ins for the signalling tools `kill` and `pkill` that only write down how they were called, one line
// each ("pkill -TERM -P 2000000001"), so that a test can see which processes the shell asked to end without
// any real process being signalled. The process tools are put back with the object.
class SinyalKaydi {
 public:
  SinyalKaydi() {
    const std::string kaydet = "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> \"$(dirname \"$0\")/sinyaller.log\"\n";
    for (const char* arac : {"kill", "pkill"}) {
      std::ofstream(dir_.path() / arac) << kaydet;
      fs::permissions(dir_.path() / arac, fs::perms::owner_all);
    }
    SurecAraclari araclar = varsayilan_araclar();
    araclar.kill = (dir_.path() / "kill").string();
    araclar.pkill = (dir_.path() / "pkill").string();
    testing_only::surec_araclarini_ayarla(araclar);
  }
  ~SinyalKaydi() { testing_only::surec_araclarini_sifirla(); }
  SinyalKaydi(const SinyalKaydi&) = delete;
  SinyalKaydi& operator=(const SinyalKaydi&) = delete;

  // Every call so far, in order.
  std::vector<std::string> cagrilar() const {
    std::vector<std::string> out;
    std::ifstream in(dir_.path() / "sinyaller.log");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // The call that ends the children of `pid`.
  static std::string cocuklari(int pid) { return "pkill -TERM -P " + std::to_string(pid); }

 private:
  TempDir dir_;
};

inline bool core_sim_var() { return std::string(CORE_SIM_PATH).size() > 0 && fs::exists(CORE_SIM_PATH); }

#define CORE_SIM_GEREKLI()                                                  \
  do {                                                                      \
    if (!::lunvar::testing::core_sim_var()) GTEST_SKIP() << "core-sim yok"; \
  } while (0)

// A copy of the stand-in core named like the real core, in `dir`.
inline fs::path cekirdek_kopyala(const fs::path& dir, const std::string& name = "mrv-kasa-core") {
  fs::create_directories(dir);
  const fs::path target = dir / name;
  fs::copy_file(CORE_SIM_PATH, target, fs::copy_options::overwrite_existing);
  fs::permissions(target, fs::perms::owner_all);
  return target;
}

// Whether a process id still names a live (not zombie) process.
inline bool canli(int pid) {
  if (::kill(pid, 0) != 0) return false;
  const std::string stat = dosya_oku("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Environment set for one test and put back afterwards.
class EnvVar {
 public:
  EnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Global state of the core supervision put back between tests: the slot, the agent port, the tools.
class CoreStateReset {
 public:
  CoreStateReset() { clear(); }
  ~CoreStateReset() { clear(); }
  static void clear() {
    (void)cekirdegi_al();
    {
      std::lock_guard lock(ek_cekirdekler().mu);
      ek_cekirdekler().handles.clear();
    }
    testing_only::agent_portunu_ayarla(0);
    testing_only::surec_araclarini_sifirla();
    testing_only::cikisi_sifirla();
  }
};

}  // namespace lunvar::testing

#include "backend/posix/posix_launcher.h"
#include "net/http.h"
#include <nlohmann/json.hpp>
#include <map>
#include <mutex>

namespace lunvar::testing {

// A stand-in core run by the test itself (not through spawn_core): its error lines are collected, and it
// is killed when the object goes.
class SimCore {
 public:
  SimCore(const fs::path& program, uint16_t port, std::vector<std::string> args = {},
          std::map<std::string, std::string> env = {}) {
    args.insert(args.begin(), {"--port", std::to_string(port), "--portal-port", "yok"});
    auto child = launcher_->spawn({program.string(), std::move(args), std::move(env)});
    if (!child) {
      ADD_FAILURE() << child.error();
      return;
    }
    child_ = *child;
    reader_ = std::thread([this] {
      while (auto e = child_.events->next()) {
        std::lock_guard lock(mu_);
        if (e->kind == ProcessEvent::Kind::Terminated) {
          ended_ = true;
          end_ = *e;
        } else if (e->kind == ProcessEvent::Kind::Stderr) {
          err_.push_back(e->line);
        }
      }
    });
  }
  ~SimCore() {
    if (child_.handle) (void)child_.handle->kill();
    if (reader_.joinable()) reader_.join();
  }
  int pid() const { return child_.handle ? child_.handle->pid() : -1; }
  bool ended() {
    std::lock_guard lock(mu_);
    return ended_;
  }
  bool wait_ended() {
    return bekle([&] { return ended(); });
  }
  std::vector<std::string> err_lines() {
    std::lock_guard lock(mu_);
    return err_;
  }
  // Waits until the stand-in says it listens.
  bool wait_listening() {
    return bekle([&] { return sayisi(err_lines(), "dinliyor http://127.0.0.1:") > 0 || ended(); }) && !ended();
  }

 private:
  std::unique_ptr<Launcher> launcher_ = posix::make_launcher();
  SpawnedChild child_;
  std::thread reader_;
  std::mutex mu_;
  bool ended_ = false;
  ProcessEvent end_;
  std::vector<std::string> err_;
};

// A control call to a stand-in core; the parsed answer, or null.
inline nlohmann::json sim_denetim(uint16_t port, const std::string& method, const std::string& path,
                                  const nlohmann::json& body = nullptr) {
  HttpRequest req;
  req.method = method;
  req.url = "http://127.0.0.1:" + std::to_string(port) + path;
  req.timeout = std::chrono::seconds(5);
  if (!body.is_null()) {
    req.body = body.dump();
    req.has_body = true;
    req.headers["Content-Type"] = "application/json";
  }
  auto r = http_istek(req);
  if (!r) return nullptr;
  return nlohmann::json::parse(r->body, nullptr, false);
}

}  // namespace lunvar::testing
