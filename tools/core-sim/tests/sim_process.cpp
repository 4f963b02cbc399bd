/*
 * Runs the simulator binary as a child process and carries the tests' requests to it. baslat()
 * draws a port, builds the environment, spawns the child with its output sent to files in a
 * temporary folder, and normally returns once that very child answers. Each request then opens a
 * new connection to the stored port. The exit status is collected in bitti(), which bitisi_bekle()
 * and the destructor build on. Destroying the object kills a child that still runs and removes its
 * folder.
 */
#include "sim_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this variable; no header is required to.
extern char** environ;

namespace core_sim_test {
namespace {

// Bounds of the wait for a freshly started process to accept connections.
constexpr auto kPortBeklemeSiniri = std::chrono::seconds(10);
// Also the polling step of bitisi_bekle().
constexpr auto kPortBakisAraligi = std::chrono::milliseconds(10);
constexpr auto kBitisBeklemeSiniri = std::chrono::seconds(10);
constexpr int kBaslatmaDenemesi = 5;
// The exit code baslat() reads as "port already taken"; it is the only outcome that leads to
// another attempt, so it has to match the binary's.
constexpr int kPortDoluKodu = 2;
constexpr int kHamIstekSiniriSn = 5;

bool baglanabilir(int port) {
  const int s = baglan(port);
  if (s >= 0) ::close(s);
  return s >= 0;
}

// A file that cannot be opened gives an empty string, not an error.
std::string oku(const std::string& yol) {
  std::ifstream f(yol, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

httplib::Client istemci(int port) {
  httplib::Client c("127.0.0.1", port);
  c.set_connection_timeout(5);
  c.set_read_timeout(5);
  return c;
}

// Without an answer the status stays 0, so a failed connection shows up in a test as a wrong
// status.
Yanit cevir(const httplib::Result& r) {
  Yanit y;
  if (!r) return y;
  y.durum = r->status;
  y.govde = r->body;
  y.basliklar = r->headers;
  return y;
}

}  // namespace

// httplib compares header names without regard to case, so "content-type" finds Content-Type. An
// absent header gives "".
std::string Yanit::baslik(const std::string& ad) const {
  const auto it = basliklar.find(ad);
  return it == basliklar.end() ? std::string{} : it->second;
}

// The caller owns the returned descriptor and has to close it.
int baglan(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

std::string host_basligi(int port) { return "127.0.0.1:" + std::to_string(port); }

// Binding with port 0 lets the kernel choose, and getsockname() reads the choice back. The socket
// is closed before returning, so the number is not reserved; baslat() handles a clash by trying
// again.
int bos_port() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  // 0 when no free port was found: the test's requests then fail instead of going to a stranger's port.
  const bool bulundu = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                       ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0;
  if (s >= 0) ::close(s);
  return bulundu ? ntohs(a.sin_port) : 0;
}

std::unique_ptr<SimSureci> SimSureci::baslat(Ayar ayar) {
  for (int deneme = 0; deneme < kBaslatmaDenemesi; ++deneme) {
    std::unique_ptr<SimSureci> s(new SimSureci());
    // mkdtemp() writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char sablon[] = "/tmp/core-sim-test-XXXXXX";
    s->dizin_ = ::mkdtemp(sablon);
    s->port_ = bos_port();

    std::vector<std::string> ortam;
    // MRV_ variables of the calling shell are dropped so that they cannot change what a test sees.
    for (char** e = environ; *e != nullptr; ++e) {
      if (std::strncmp(*e, "MRV_", 4) != 0) ortam.emplace_back(*e);
    }
    ortam.push_back("MRV_AGENT_PORT=" + std::to_string(s->port_));
    // Parallel tests must not compete for the default portal port.
    ortam.push_back("MRV_SIM_PORTAL_PORT=yok");
    for (const auto& [ad, deger] : ayar.ortam) {
      std::string satir = ad;
      satir += '=';
      satir += deger;
      ortam.push_back(std::move(satir));
    }
    // envp points into the strings of ortam, so ortam must not grow or change between here and the
    // spawn. The same holds for argv and argv_s.
    std::vector<char*> envp;
    envp.reserve(ortam.size() + 1);
    for (auto& e : ortam) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argv_s = {CORE_SIM_BIN};
    argv_s.insert(argv_s.end(), ayar.argumanlar.begin(), ayar.argumanlar.end());
    std::vector<char*> argv;
    argv.reserve(argv_s.size() + 1);
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, (s->dizin_ + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&fa, 2, (s->dizin_ + "/stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const int hata = posix_spawn(&s->pid_, CORE_SIM_BIN, &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (hata != 0) return nullptr;
    // Returns without knowing whether the child came up; such callers follow up with
    // bitisi_bekle().
    if (!ayar.portu_bekle) return s;

    const auto son = std::chrono::steady_clock::now() + kPortBeklemeSiniri;
    while (std::chrono::steady_clock::now() < son) {
      if (s->bitti()) break;
      // Two tests may draw the same free port; make sure the process answering is ours.
      if (baglanabilir(s->port_)) {
        // A missing or broken answer parses to a value that is not an object, so the loop simply
        // polls again.
        const json durum = s->get("/_sim/durum").j();
        if (durum.is_object() && durum["saglik"]["sim"]["pid"] == s->pid_) return s;
      }
      std::this_thread::sleep_for(kPortBakisAraligi);
    }
    // Another process took the port between our probe and the start: try a new one.
    if (s->bitti() && WIFEXITED(*s->durum_) && WEXITSTATUS(*s->durum_) == kPortDoluKodu) continue;
    // A time-out or any other exit code is final, since a new port would not help.
    return nullptr;
  }
  return nullptr;
}

SimSureci::~SimSureci() {
  // bitti() comes first because a reaped pid may already belong to another process. The pid_ > 0
  // test matters too: kill() with -1 would signal every process it may reach.
  if (pid_ > 0 && !bitti()) {
    ::kill(pid_, SIGKILL);
    int st = 0;
    ::waitpid(pid_, &st, 0);
  }
  if (!dizin_.empty()) {
    (void)std::remove((dizin_ + "/stdout").c_str());
    (void)std::remove((dizin_ + "/stderr").c_str());
    ::rmdir(dizin_.c_str());
  }
}

Yanit SimSureci::get(const std::string& yol, const httplib::Headers& basliklar) const {
  auto c = istemci(port_);
  return cevir(c.Get(yol, basliklar));
}

Yanit SimSureci::post(const std::string& yol, const std::string& govde,
                      const httplib::Headers& basliklar) const {
  auto c = istemci(port_);
  // The content type is application/json even when a test sends plain text.
  return cevir(c.Post(yol, basliklar, govde, "application/json"));
}

Yanit SimSureci::options(const std::string& yol, const httplib::Headers& basliklar) const {
  auto c = istemci(port_);
  return cevir(c.Options(yol, basliklar));
}

std::string SimSureci::ham_istek(const std::string& istek) const {
  const int s = baglan(port_);
  if (s < 0) return {};
  // The limit applies to each recv() separately, not to the whole exchange.
  timeval sinir{kHamIstekSiniriSn, 0};
  ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &sinir, sizeof sinir);
  std::string gelen;
  // MSG_NOSIGNAL turns a connection closed by the peer into an error return; otherwise SIGPIPE
  // would end the test program.
  if (::send(s, istek.data(), istek.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(istek.size())) {
    char tampon[4096];
    // The status line is all the caller reads; it comes in the first bytes.
    while (gelen.find("\r\n") == std::string::npos) {
      const ssize_t n = ::recv(s, tampon, sizeof tampon, 0);
      if (n <= 0) break;
      gelen.append(tampon, static_cast<std::size_t>(n));
    }
  }
  ::close(s);
  // "HTTP/1.1 200 OK\r\nDate..." gives its first 15 characters. If no line break arrived, find()
  // returns npos and whatever was received is returned whole.
  return gelen.substr(0, gelen.find("\r\n"));
}

json SimSureci::kayitlar(const std::string& yol) const {
  // The path goes into the query as it is, without escaping.
  return get("/_sim/kayit" + (yol.empty() ? std::string{} : "?yol=" + yol)).j()["istekler"];
}

std::optional<int> SimSureci::bitisi_bekle() {
  const auto son = std::chrono::steady_clock::now() + kBitisBeklemeSiniri;
  while (!bitti() && std::chrono::steady_clock::now() < son) std::this_thread::sleep_for(kPortBakisAraligi);
  return durum_;
}

// A child can be reaped only once, so the status is kept in durum_ and later calls answer from it.
// With WNOHANG, waitpid() returns 0 while the child runs, which leaves durum_ empty.
bool SimSureci::bitti() {
  if (durum_) return true;
  int st = 0;
  if (::waitpid(pid_, &st, WNOHANG) == pid_) durum_ = st;
  return durum_.has_value();
}

// Can be read while the child still runs and then holds what it has written so far.
std::string SimSureci::stderr_metni() const { return oku(dizin_ + "/stderr"); }
std::string SimSureci::stdout_metni() const { return oku(dizin_ + "/stdout"); }

}  // namespace core_sim_test
