// Starts the real core-sim binary on a free loopback port for a test and talks to it.
#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace core_sim_test {

using json = nlohmann::json;

int bos_port();
// A socket connected to 127.0.0.1:`port`, or -1.
int baglan(int port);
// The Host header of a request to the stand-in on `port`: its own loopback address.
std::string host_basligi(int port);

struct Yanit {
  int durum = 0;  // 0: no answer
  std::string govde;
  httplib::Headers basliklar;
  json j() const { return json::parse(govde, nullptr, false); }
  std::string baslik(const std::string& ad) const;
};

class SimSureci {
 public:
  struct Ayar {
    std::vector<std::string> argumanlar;
    std::map<std::string, std::string> ortam;  // added to a clean copy (MRV_* removed)
    bool portu_bekle = true;                   // false for processes expected to end by themselves
  };

  // Starts the binary; with `portu_bekle` it returns once the port accepts connections.
  static std::unique_ptr<SimSureci> baslat(Ayar ayar);
  ~SimSureci();

  int port() const { return port_; }
  pid_t pid() const { return pid_; }

  Yanit get(const std::string& yol, const httplib::Headers& basliklar = {}) const;
  Yanit post(const std::string& yol, const std::string& govde, const httplib::Headers& basliklar = {}) const;
  Yanit post(const std::string& yol, const json& govde, const httplib::Headers& basliklar = {}) const {
    return post(yol, govde.dump(), basliklar);
  }
  Yanit options(const std::string& yol, const httplib::Headers& basliklar) const;
  // Sends `istek` as it is (for requests the client library would not make) and returns the answer's status
  // line, or "" when none came.
  std::string ham_istek(const std::string& istek) const;

  json saglik() const { return get("/health").j(); }
  json kayitlar(const std::string& yol = "") const;

  // Waits, within a bound, for the process to end; the raw wait status, or nullopt if it still runs.
  std::optional<int> bitisi_bekle();
  // The process has ended already (reaps it if so).
  bool bitti();
  std::string stderr_metni() const;
  std::string stdout_metni() const;

 private:
  SimSureci() = default;
  pid_t pid_ = -1;
  int port_ = 0;
  std::optional<int> durum_;
  std::string dizin_;
};

}  // namespace core_sim_test
