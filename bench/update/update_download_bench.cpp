// Update download benchmark: a 200 MiB archive from a loopback server, downloaded to the private file,
// hashed on the fly and its signature checked, against `curl -o /dev/null` on the same file in the same
// run; and the growth of this process's resident memory while it happens. First from the bare loopback, then
// over a link paced to 200 MiB/s for both (--link-mib-s; 0: none); then the time from a transfer's start to
// the first byte of a small body. Prints figures, asserts nothing.
//   build/bench/update_download_bench [--mib N] [--runs N] [--link-mib-s N] [--helper PATH | --in-process]
// The transfer runs as the shell runs it, in the build's transfer helper (morvena-lunvar-aktarim), unless
// --in-process or another --helper is given.
#include <sodium.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "update/blake2b.h"
#include "update/download.h"
#include "update/minisign.h"
#include "update/stream_get.h"
#include "update/update_server.h"

namespace fs = std::filesystem;
using namespace lunvar;

namespace {

// The second phase's link, as the throughput goal names it.
constexpr double kPacedLinkMibS = 200;
#ifdef LUNVAR_AKTARIM_PATH
constexpr const char* kBuildHelper = LUNVAR_AKTARIM_PATH;
#else
constexpr const char* kBuildHelper = "";
#endif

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

// The download's hash alone on one core, 64 MiB in memory: MiB per second of this thread's processor time,
// and of real time (what the download meets on a shared, loaded machine, measured beside it).
struct HashSpeed {
  double cpu = 0;
  double wall = 0;
};

// Processor time (user and system) of this process, or of its ended children, so far. The loopback server
// runs in this process too, so "here" includes its sending.
double cpu_seconds(int who) {
  rusage ru{};
  ::getrusage(who, &ru);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return s(ru.ru_utime) + s(ru.ru_stime);
}

double seconds_between(const timespec& a, const timespec& b) {
  return static_cast<double>(b.tv_sec - a.tv_sec) + static_cast<double>(b.tv_nsec - a.tv_nsec) * 1e-9;
}

HashSpeed hash_speed() {
  constexpr size_t kMib = 64;
  constexpr size_t kPiece = 256 * 1024;
  std::string data(kMib * 1024 * 1024, '\0');
  randombytes_buf(data.data(), data.size());
  timespec cpu_a{}, cpu_b{}, wall_a{}, wall_b{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_a);
  ::clock_gettime(CLOCK_MONOTONIC, &wall_a);
  Blake2bAkisi h;
  for (size_t at = 0; at < data.size(); at += kPiece) h.ekle(data.data() + at, kPiece);
  (void)h.bitir();
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_b);
  ::clock_gettime(CLOCK_MONOTONIC, &wall_b);
  return {static_cast<double>(kMib) / seconds_between(cpu_a, cpu_b), static_cast<double>(kMib) / seconds_between(wall_a, wall_b)};
}

struct Phase {
  const char* name;
  double pace_mib_s;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// From the call to the first byte of a small body (a manifest's size), through the helper when one is set:
// the helper's start, its connection and the answer's head.
std::vector<double> first_byte_ms(testing::UpdateServer& server) {
  constexpr int kRounds = 20;
  testing::UpdateServer::Answer small;
  small.content_type = "application/json";
  small.body = std::string(2048, 'x');
  server.answer("/m", small);
  std::vector<double> out;
  for (int i = 0; i < kRounds; ++i) {
    AkisIstegi req;
    req.url = server.url("/m");
    std::chrono::steady_clock::time_point first{};
    req.on_block = [&](const char*, size_t) -> Status {
      if (first == std::chrono::steady_clock::time_point{}) first = std::chrono::steady_clock::now();
      return {};
    };
    const auto t0 = std::chrono::steady_clock::now();
    if (auto got = akis_get(req); !got) {
      std::fprintf(stderr, "small transfer failed: %s\n", got.error().c_str());
      return {};
    }
    out.push_back(std::chrono::duration<double, std::milli>(first - t0).count());
  }
  return out;
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t mib = 200;
  int runs = 3;
  double link_mib_s = kPacedLinkMibS;
  std::string helper_program = kBuildHelper;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--in-process") helper_program.clear();
    if (i + 1 >= argc) continue;
    if (arg == "--mib") mib = std::stoull(argv[i + 1]);
    if (arg == "--runs") runs = std::stoi(argv[i + 1]);
    if (arg == "--link-mib-s") link_mib_s = std::stod(argv[i + 1]);
    if (arg == "--helper") helper_program = argv[i + 1];
  }
  lunvar::aktarim_yardimcisini_ayarla(helper_program);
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
  const std::string trusted = "version:9.9.9 platform:linux-x86_64";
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

  testing::UpdateServer server;
  const std::string url = server.url("/a.tar.gz");

  std::vector<Phase> phases = {{"loopback", 0}};
  if (link_mib_s > 0) phases.push_back({"paced", link_mib_s});
  for (const auto& phase : phases) {
    testing::UpdateServer::Answer archive;
    archive.content_type = "application/gzip";
    archive.file = file;
    archive.pace_mib_s = phase.pace_mib_s;
    server.answer("/a.tar.gz", archive);
    std::vector<double> curl_s, curl_own_s, ours_s, hash_cpu, hash_wall;
    long growth_kib = 0;
    for (int r = 0; r < runs; ++r) {
      // curl's whole run, and the transfer time curl itself reports (without its start-up).
      auto t0 = std::chrono::steady_clock::now();
      double own = 0;
      if (FILE* p = ::popen(("curl -s -o /dev/null -w '%{time_total}' --noproxy '*' '" + url + "'").c_str(), "r")) {
        if (std::fscanf(p, "%lf", &own) != 1) own = 0;
        if (::pclose(p) != 0) std::fprintf(stderr, "curl failed\n");
      }
      curl_s.push_back(seconds_since(t0));
      curl_own_s.push_back(own);

      const long rss_before = status_kib("VmRSS:");
      reset_peak_rss();
      const double self_before = cpu_seconds(RUSAGE_SELF), children_before = cpu_seconds(RUSAGE_CHILDREN);
      t0 = std::chrono::steady_clock::now();
      uint64_t blocks = 0;
      auto got = arsivi_indir(url, dir / "guncelleme", [&](size_t, uint64_t) { ++blocks; });
      Status verified = got ? imza_dogrula(*key, *parsed, got->hash, "9.9.9", "linux-x86_64") : Status(err(got.error()));
      ours_s.push_back(seconds_since(t0));
      const double self_cpu = cpu_seconds(RUSAGE_SELF) - self_before;
      const double helper_cpu = cpu_seconds(RUSAGE_CHILDREN) - children_before;
      const long peak = status_kib("VmHWM:");
      growth_kib = std::max(growth_kib, peak - rss_before);
      if (!verified) std::fprintf(stderr, "download or verify failed: %s\n", verified.error().c_str());
      const HashSpeed hs = hash_speed();
      hash_cpu.push_back(hs.cpu);
      hash_wall.push_back(hs.wall);
      std::printf("%s run %d: hash alone %.0f MiB/s (real time), curl %.3f s (its own transfer time %.3f s), download+verify %.3f s (%llu blocks; processor time %.2f s here, %.2f s in the helper)\n",
                  phase.name, r + 1, hash_wall.back(), curl_s.back(), curl_own_s.back(), ours_s.back(),
                  static_cast<unsigned long long>(blocks), self_cpu, helper_cpu);
    }
    const double curl_mibs = static_cast<double>(mib) / median(curl_s);
    const double curl_own_mibs = static_cast<double>(mib) / median(curl_own_s);
    const double ours_mibs = static_cast<double>(mib) / median(ours_s);
    std::printf("== %s: %llu MiB, median of %d runs", phase.name, static_cast<unsigned long long>(mib), runs);
    if (phase.pace_mib_s > 0) std::printf(", link paced to %.0f MiB/s for both", phase.pace_mib_s);
    std::printf("\ncurl -o /dev/null:  %.0f MiB/s (its own transfer time: %.0f MiB/s)\n", curl_mibs, curl_own_mibs);
    const double hash_alone = median(hash_wall);
    std::printf("BLAKE2b-512 alone, one core: %.0f MiB/s in real time (%.0f MiB/s of processor time)\n", hash_alone,
                median(hash_cpu));
    std::printf("download + verify:  %.0f MiB/s  (%.2f x curl, %.2f x curl's transfer time, %.2f x the slower of "
                "curl's transfer and the hash alone)\n",
                ours_mibs, ours_mibs / curl_mibs, ours_mibs / curl_own_mibs,
                ours_mibs / std::min(curl_own_mibs, hash_alone));
    std::printf("resident memory growth during download + verify: %.1f MiB (goal at most 16)\n", growth_kib / 1024.0);
  }
  const auto first = first_byte_ms(server);
  if (!first.empty()) {
    std::printf("transfer start to the first byte of a small body, %zu runs: median %.1f ms, slowest %.1f ms (%s)\n",
                first.size(), median(first), *std::max_element(first.begin(), first.end()),
                helper_program.empty() ? "in this process" : helper_program.c_str());
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
