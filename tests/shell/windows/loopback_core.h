/*
 * Accepts connections on one background thread, reads one request from each, stores it and sends
 * back the body set for its path. The test thread sets replies with answer() and looks at what
 * arrived through requests() or requests_to(), while the server thread works on the same two
 * containers under one mutex. Check listening() first, because a failed bind leaves the object
 * without a thread. Destruction stops the thread before the socket is closed.
 */
#pragma once
// A small HTTP server on 127.0.0.1 standing in for the core: it answers each path with a fixed body and
// records every request it receives. One request per connection, as the shell's client sends them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../loopback_listen.h"

namespace lunvar::testing {

class LoopbackCore {
 public:
  struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
  };

  // Listens on `port`, or on a port the system picks when it is 0.
  explicit LoopbackCore(uint16_t port = 0) {
    const LoopbackSocket l = loopback_listen(port, /*reuse=*/true);
    fd_ = l.fd;
    port_ = l.port;
    listening_ = fd_ >= 0;
    // Started in the constructor body, when all members exist, although the mutex and the
    // containers are declared after the thread.
    if (listening_) thread_ = std::thread([this] { loop(); });
  }
  ~LoopbackCore() {
    stop_ = true;
    // Joined before the close, so the loop never polls a closed descriptor. The wait covers a
    // request still being served.
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  LoopbackCore(const LoopbackCore&) = delete;
  LoopbackCore& operator=(const LoopbackCore&) = delete;

  bool listening() const { return listening_; }
  uint16_t port() const { return port_; }
  // May be called while the server runs; a second call for a path replaces its body. Paths match
  // exactly, query string included.
  void answer(const std::string& path, std::string body) {
    std::lock_guard lock(mu_);
    answers_[path] = std::move(body);
  }
  std::vector<Request> requests() {
    std::lock_guard lock(mu_);
    return requests_;
  }
  std::vector<Request> requests_to(const std::string& path) {
    auto all = requests();
    std::erase_if(all, [&](const Request& r) { return r.path != path; });
    return all;
  }

 private:
  void loop() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      // The 20 ms timeout is what lets the loop notice `stop_` when nobody connects.
      if (::poll(&p, 1, 20) <= 0) continue;
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) serve(c);
    }
  }

  void serve(int c) {
    std::string in;
    char buf[4096];
    size_t header_end = std::string::npos;
    while (header_end == std::string::npos) {
      const ssize_t n = ::read(c, buf, sizeof buf);
      if (n <= 0) {
        ::close(c);
        return;
      }
      in.append(buf, static_cast<size_t>(n));
      // Searches everything read so far, so a blank line split across two reads is still found.
      header_end = in.find("\r\n\r\n");
    }
    Request r;
    const std::string head = in.substr(0, header_end);
    size_t line_end = head.find("\r\n");
    const std::string first = head.substr(0, line_end);
    const size_t sp1 = first.find(' ');
    // For "POST /uyap/kapat HTTP/1.1" the spaces are at 4 and 16, so the path is the 11 characters
    // from 5.
    const size_t sp2 = first.find(' ', sp1 + 1);
    r.method = first.substr(0, sp1);
    r.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
    // `line_end` is the line break before the header being read; it becomes npos after the last
    // one, which ends the loop.
    while (line_end != std::string::npos && line_end < head.size()) {
      const size_t next = head.find("\r\n", line_end + 2);
      const std::string line = head.substr(line_end + 2, next == std::string::npos ? std::string::npos : next - line_end - 2);
      line_end = next;
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
      std::string value = line.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.erase(0, 1);
      r.headers[name] = value;
    }
    size_t length = 0;
    if (auto it = r.headers.find("content-length"); it != r.headers.end()) length = std::stoul(it->second);
    // The reads above may have taken part of the body already; only the rest is read below.
    r.body = in.substr(header_end + 4);
    while (r.body.size() < length) {
      const ssize_t n = ::read(c, buf, sizeof buf);
      if (n <= 0) break;
      r.body.append(buf, static_cast<size_t>(n));
    }
    std::string body;
    {
      std::lock_guard lock(mu_);
      // Stored before the reply goes out, so a client that has its answer can rely on the request
      // being listed.
      requests_.push_back(r);
      auto it = answers_.find(r.path);
      body = it != answers_.end() ? it->second : "{}";
    }
    const std::string out = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    (void)::send(c, out.data(), out.size(), MSG_NOSIGNAL);
    ::close(c);
  }

  int fd_ = -1;
  uint16_t port_ = 0;
  bool listening_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mu_;
  std::map<std::string, std::string> answers_;
  std::vector<Request> requests_;
};

}  // namespace lunvar::testing
