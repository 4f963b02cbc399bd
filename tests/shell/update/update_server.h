#pragma once
// A loopback HTTP server for update tests and the download benchmark: each path answers with bytes the
// test wrote, so a test can send a wrong length, a cut body, a web page or a stall, or with a file sent
// straight from the disk. One request per connection; it stops by itself when the test ends.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../loopback_listen.h"

namespace lunvar::testing {

class UpdateServer {
 public:
  struct Answer {
    long status = 200;
    std::string content_type = "application/octet-stream";
    std::string body;
    // Declared length; -1: the body's own size; -2: no Content-Length (the connection's end closes it).
    long long declared = -1;
    // Only this many bytes of the body are sent before the connection closes; -1: all.
    long long send_only = -1;
    // When set, the body is this file's content, sent by the kernel without passing through the server
    // (large archives for the benchmark); `body` is not used.
    std::filesystem::path file;
    // When above 0, a file body leaves at about this many MiB per second, in 1 MiB slices: a link slower
    // than loopback, for the benchmark.
    double pace_mib_s = 0;
    // Further header lines, each ending in \r\n (a redirect's Location).
    std::string more_headers;
  };

  UpdateServer() {
    // sendfile has no MSG_NOSIGNAL: a client that hangs up mid-body must end the sending, not the test
    // program (the shell ignores SIGPIPE the same way).
    std::signal(SIGPIPE, SIG_IGN);
    const LoopbackSocket l = loopback_listen(0, /*reuse=*/true);
    fd_ = l.fd;
    port_ = l.port;
    thread_ = std::thread([this] { loop(); });
  }
  ~UpdateServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void answer(const std::string& path, Answer a) {
    std::lock_guard lock(mu_);
    answers_[path] = std::move(a);
  }
  std::vector<std::string> requested() {
    std::lock_guard lock(mu_);
    return requested_;
  }
  // Raw request heads as received.
  std::vector<std::string> heads() {
    std::lock_guard lock(mu_);
    return heads_;
  }

 private:
  void loop() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) serve(c);
    }
  }

  void serve(int c) {
    std::string in;
    char buf[4096];
    while (in.find("\r\n\r\n") == std::string::npos) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 2000) <= 0) break;
      const ssize_t n = ::read(c, buf, sizeof buf);
      if (n <= 0) break;
      in.append(buf, static_cast<size_t>(n));
    }
    const size_t sp1 = in.find(' ');
    const size_t sp2 = in.find(' ', sp1 + 1);
    const std::string path = sp1 == std::string::npos ? "" : in.substr(sp1 + 1, sp2 - sp1 - 1);
    Answer a;
    bool found = false;
    {
      std::lock_guard lock(mu_);
      requested_.push_back(path);
      heads_.push_back(in);
      if (auto it = answers_.find(path); it != answers_.end()) {
        a = it->second;
        found = true;
      }
    }
    if (!found) {
      a.status = 404;
      a.content_type = "text/plain";
      a.body = "yok";
    }
    int file = -1;
    long long size = static_cast<long long>(a.body.size());
    if (!a.file.empty()) {
      file = ::open(a.file.c_str(), O_RDONLY | O_CLOEXEC);
      struct stat st{};
      size = (file >= 0 && ::fstat(file, &st) == 0) ? static_cast<long long>(st.st_size) : 0;
    }
    std::string head = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nContent-Type: " + a.content_type + "\r\n";
    if (a.declared != -2) head += "Content-Length: " + std::to_string(a.declared == -1 ? size : a.declared) + "\r\n";
    head += a.more_headers + "Connection: close\r\n\r\n";
    send_all(c, head.data(), head.size());
    const long long n = a.send_only < 0 ? size : std::min(size, a.send_only);
    if (file >= 0) {
      send_file(c, file, n, a.pace_mib_s);
      ::close(file);
    } else {
      send_all(c, a.body.data(), static_cast<size_t>(n));
    }
    ::shutdown(c, SHUT_WR);
    ::close(c);
  }

  static void send_file(int c, int file, long long n, double pace_mib_s) {
    constexpr long long kSlice = 1024 * 1024;
    const auto start = std::chrono::steady_clock::now();
    off_t off = 0;
    while (off < n) {
      const long long want = pace_mib_s > 0 ? std::min(kSlice, n - off) : n - off;
      if (::sendfile(c, file, &off, static_cast<size_t>(want)) <= 0) return;
      if (pace_mib_s > 0) {
        const double due = static_cast<double>(off) / (pace_mib_s * kSlice);
        std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double>(due)));
      }
    }
  }

  static void send_all(int c, const char* data, size_t n) {
    while (n > 0) {
      const ssize_t w = ::send(c, data, n, MSG_NOSIGNAL);
      if (w <= 0) return;
      data += w;
      n -= static_cast<size_t>(w);
    }
  }

  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mu_;
  std::map<std::string, Answer> answers_;
  std::vector<std::string> requested_;
  std::vector<std::string> heads_;
};

}  // namespace lunvar::testing
