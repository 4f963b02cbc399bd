#pragma once
// A stand-in core for the watcher and relay tests: answers GET /health with whatever body the test sets,
// other paths with the status and body the test sets for them (200 "{}" by default), and records every
// request but the health polls; requests to a path the test hangs are recorded and then held without an
// answer. A minimal HTTP/1.1 server (one request per connection, answered with
// "Connection: close"), listening on 127.0.0.1 on a port the system picks; it stops with the object.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../loopback_listen.h"

namespace lunvar::testing {

struct ReceivedPost {
  std::string path;
  std::string pair;  // X-MRV-Pair, "<none>" when the header was not sent
  std::string body;
};

struct ReceivedRequest {
  std::string method;
  std::string target;  // as sent: path and query
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
};

struct CannedReply {
  int status = 200;
  std::string body = "{}";
};

class FakeCore {
 public:
  FakeCore() {
    const LoopbackSocket l = loopback_listen();
    listener_ = l.fd;
    port_ = l.port;
    if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
    thread_ = std::thread([this] { serve(); });
  }
  ~FakeCore() {
    (void)!::write(wake_[1], "x", 1);
    thread_.join();
    for (int fd : held_) ::close(fd);
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
  }
  FakeCore(const FakeCore&) = delete;
  FakeCore& operator=(const FakeCore&) = delete;

  int port() const { return port_; }
  void set_health(std::string body) {
    std::lock_guard lock(mu_);
    health_ = std::move(body);
  }
  void set_reply(const std::string& path, CannedReply reply) {
    std::lock_guard lock(mu_);
    replies_[path] = std::move(reply);
  }
  std::vector<ReceivedRequest> requests() {
    std::lock_guard lock(mu_);
    return requests_;
  }
  // Waits (in real time, bounded) until `n` requests of any method to `path` have arrived.
  bool wait_for_requests(const std::string& path, size_t n) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] {
      return static_cast<size_t>(std::count_if(requests_.begin(), requests_.end(),
                                               [&](const ReceivedRequest& r) { return r.target == path; })) >= n;
    });
  }
  // From now on requests to `path` get no answer until release().
  void hang(const std::string& path) {
    std::lock_guard lock(mu_);
    hung_path_ = path;
  }
  // Answers every held request and stops holding.
  void release() {
    std::vector<int> held;
    {
      std::lock_guard lock(mu_);
      hung_path_.clear();
      held.swap(held_);
    }
    for (int fd : held) {
      send_reply(fd, CannedReply{});
      ::close(fd);
    }
  }
  // Held requests whose client is still waiting (has not closed its end).
  size_t held_open() {
    std::lock_guard lock(mu_);
    size_t n = 0;
    for (int fd : held_) {
      pollfd p{fd, POLLIN, 0};
      char c;
      const bool gone = ::poll(&p, 1, 0) > 0 && ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
      if (!gone) ++n;
    }
    return n;
  }
  // Waits (in real time, bounded) until every held client has given up.
  bool wait_held_given_up() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (held_open() > 0) {
      if (std::chrono::steady_clock::now() >= give_up) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  int health_count() {
    std::lock_guard lock(mu_);
    return health_count_;
  }
  std::vector<ReceivedPost> posts() {
    std::lock_guard lock(mu_);
    return posts_;
  }
  std::vector<ReceivedPost> posts_to(const std::string& path) {
    std::vector<ReceivedPost> out;
    for (auto& p : posts()) {
      if (p.path == path) out.push_back(p);
    }
    return out;
  }
  // Waits (in real time, bounded) until `n` POSTs to `path` have arrived; for requests sent by tasks that
  // nobody awaits.
  bool wait_for_posts(const std::string& path, size_t n) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] {
      return static_cast<size_t>(std::count_if(posts_.begin(), posts_.end(),
                                               [&](const ReceivedPost& p) { return p.path == path; })) >= n;
    });
  }

 private:
  void serve() {
    for (;;) {
      pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents != 0) return;
      const int conn = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (conn < 0) continue;
      if (!answer(conn)) ::close(conn);
    }
  }

  static std::map<std::string, std::string> all_headers(const std::string& head) {
    std::map<std::string, std::string> out;
    size_t pos = head.find("\r\n");
    while (pos != std::string::npos && pos + 2 < head.size()) {
      const size_t end = head.find("\r\n", pos + 2);
      const std::string line = head.substr(pos + 2, end == std::string::npos ? std::string::npos : end - pos - 2);
      const size_t colon = line.find(':');
      if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of(' ') + 1);
        out[name] = value;
      }
      pos = end;
    }
    return out;
  }

  static std::string header_value(const std::string& head, std::string name, bool& found) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto headers = all_headers(head);
    const auto it = headers.find(name);
    found = it != headers.end();
    return found ? it->second : std::string();
  }

  static void send_reply(int conn, const CannedReply& reply) {
    const std::string response = "HTTP/1.1 " + std::to_string(reply.status) +
                                 " X\r\nContent-Type: application/json\r\nContent-Length: " +
                                 std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
    (void)!::send(conn, response.data(), response.size(), MSG_NOSIGNAL);
  }

  // Answers one request; returns true when it holds the connection instead (a hung path).
  bool answer(int conn) {
    std::string data;
    char buf[4096];
    size_t head_end;
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = ::read(conn, buf, sizeof buf);
      if (n <= 0) return false;
      data.append(buf, static_cast<size_t>(n));
    }
    const std::string head = data.substr(0, head_end);
    std::string body = data.substr(head_end + 4);
    bool has_length = false;
    const size_t length = std::stoul("0" + header_value(head, "Content-Length", has_length));
    while (body.size() < length) {
      const ssize_t n = ::read(conn, buf, sizeof buf);
      if (n <= 0) return false;
      body.append(buf, static_cast<size_t>(n));
    }
    const size_t sp1 = head.find(' ');
    const size_t sp2 = head.find(' ', sp1 + 1);
    const std::string method = head.substr(0, sp1);
    const std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);
    CannedReply reply;
    {
      std::lock_guard lock(mu_);
      if (method == "GET" && path == "/health") {
        ++health_count_;
        reply.body = health_;
      } else {
        requests_.push_back({method, path, all_headers(head), body});
        if (auto it = replies_.find(path); it != replies_.end()) reply = it->second;
        if (method == "POST") {
          bool has_pair = false;
          std::string pair = header_value(head, "X-MRV-Pair", has_pair);
          posts_.push_back({path, has_pair ? pair : "<none>", body});
        }
        cv_.notify_all();
        if (!hung_path_.empty() && path == hung_path_) {
          held_.push_back(conn);
          return true;
        }
      }
    }
    send_reply(conn, reply);
    return false;
  }

  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::string health_ = "{}";
  int health_count_ = 0;
  std::vector<ReceivedPost> posts_;
  std::vector<ReceivedRequest> requests_;
  std::map<std::string, CannedReply> replies_;
  std::string hung_path_;
  std::vector<int> held_;
};

}  // namespace lunvar::testing
