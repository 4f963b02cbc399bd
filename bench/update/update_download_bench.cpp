// Update download benchmark: a 200 MiB archive from a loopback server, downloaded to the private file,
// hashed on the fly and its signature checked, against `curl -o /dev/null` on the same file in the same
// run; and the growth of this process's resident memory while it happens. Prints figures, asserts nothing.
//   build/bench/update_download_bench [--mib N] [--runs N] [--link-mib-s N] [--helper PATH]
// --helper runs the transfer as the shell does, in a child of that program (build/shell/morvena-lunvar-kabuk).
// --link-mib-s paces the server to a link of that speed (curl and ours meet the same link).
#include <sodium.h>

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

// The processor time the download's hash needs per MiB, measured on 64 MiB in memory.
double hash_mibs() {
  std::string data(64 * 1024 * 1024, '\0');
  randombytes_buf(data.data(), data.size());
  timespec a{}, b{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
  Blake2bAkisi h;
  for (size_t at = 0; at < data.size(); at += 256 * 1024) h.ekle(data.data() + at, 256 * 1024);
  (void)h.bitir();
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
  return 64.0 / ((b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) * 1e-9);
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t mib = 200;
  int runs = 3;
  double link_mib_s = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--mib") mib = std::stoull(argv[i + 1]);
    if (std::string(argv[i]) == "--runs") runs = std::stoi(argv[i + 1]);
    if (std::string(argv[i]) == "--link-mib-s") link_mib_s = std::stod(argv[i + 1]);
    if (std::string(argv[i]) == "--helper") lunvar::aktarim_yardimcisini_ayarla(argv[i + 1]);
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

  testing::UpdateServer server;
  testing::UpdateServer::Answer archive;
  archive.content_type = "application/gzip";
  archive.file = file;
  archive.pace_mib_s = link_mib_s;
  server.answer("/a.tar.gz", archive);
  const std::string url = server.url("/a.tar.gz");

  std::vector<double> curl_s, curl_own_s, ours_s;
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
    t0 = std::chrono::steady_clock::now();
    uint64_t blocks = 0;
    auto got = arsivi_indir(url, dir / "guncelleme", [&](size_t, uint64_t) { ++blocks; });
    Status verified = got ? imza_dogrula(*key, *parsed, got->hash, "9.9.9") : Status(err(got.error()));
    ours_s.push_back(seconds_since(t0));
    const long peak = status_kib("VmHWM:");
    growth_kib = std::max(growth_kib, peak - rss_before);
    if (!verified) std::fprintf(stderr, "download or verify failed: %s\n", verified.error().c_str());
    std::printf("run %d: curl %.3f s (its own transfer time %.3f s), download+verify %.3f s (%llu blocks)\n", r + 1,
                curl_s.back(), curl_own_s.back(), ours_s.back(), static_cast<unsigned long long>(blocks));
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double curl_mibs = static_cast<double>(mib) / median(curl_s);
  const double curl_own_mibs = static_cast<double>(mib) / median(curl_own_s);
  const double ours_mibs = static_cast<double>(mib) / median(ours_s);
  std::printf("archive: %llu MiB from a loopback server, median of %d runs\n", static_cast<unsigned long long>(mib), runs);
  if (link_mib_s > 0) std::printf("link paced to %.0f MiB/s for both\n", link_mib_s);
  std::printf("curl -o /dev/null:  %.0f MiB/s (its own transfer time: %.0f MiB/s)\n", curl_mibs, curl_own_mibs);
  std::printf("download + verify:  %.0f MiB/s  (%.2f x curl, %.2f x curl's transfer time; goal at least 0.9)\n", ours_mibs,
              ours_mibs / curl_mibs, ours_mibs / curl_own_mibs);
  std::printf("resident memory growth during download + verify: %.1f MiB (goal at most 16)\n", growth_kib / 1024.0);
  std::printf("BLAKE2b-512 alone, one core, the download's hash: %.0f MiB/s (the ceiling of download + verify)\n",
              hash_mibs());
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
