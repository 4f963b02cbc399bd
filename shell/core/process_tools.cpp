/*
 * Wraps the system's process tools and turns their text output into ids, paths and signals. Each
 * call takes a copy of the shared tool paths, runs one tool and parses what it printed; a tool
 * that cannot run becomes an empty result, so callers cannot tell it from "nothing found". The
 * tool paths are filled in on first use and guarded by a mutex, which is not held while a tool
 * runs.
 */
#include "core/process_tools.h"

#include <charconv>
#include <mutex>

#include "paths/paths.h"
#include "process/run_tool.h"
#include "process/system_tools.h"

namespace lunvar {

namespace {
constexpr std::string_view kSilinmisEki = " (deleted)";  // what Linux appends to a replaced program's link

std::mutex araclar_mu;
std::optional<SurecAraclari> ayarli_araclar;

std::string_view kirp(std::string_view s) {
  // Spelled out instead of using isspace, which depends on the locale and is undefined for
  // negative char values.
  const auto bosluk = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!s.empty() && bosluk(s.front())) s.remove_prefix(1);
  while (!s.empty() && bosluk(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<std::string> calistir(const std::string& program, const std::vector<std::string>& args) {
  auto out = run_tool(program, args);
  if (!out) return std::nullopt;
  return utf8_lossy(out->out);
}
}  // namespace

SurecAraclari varsayilan_araclar() {
  const SistemAraclari s = sistem_araclari();
  return {s.lsof, s.ps, s.kill, s.pkill, s.surec_klasoru};
}

SurecAraclari surec_araclari() {
  std::lock_guard lock(araclar_mu);
  if (!ayarli_araclar) ayarli_araclar = varsayilan_araclar();
  return *ayarli_araclar;
}

std::optional<uint32_t> pid_coz(std::string_view text) {
  text = kirp(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Requiring a digit after the one optional plus rejects "+", "++5" and "+-5".
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed and fit 32 bits: "12a" and "4294967296" both give nothing.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<uint32_t> pid_listesi(std::string_view text) {
  std::vector<uint32_t> ids;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    // Ids 0 and 1 must not reach the kill tool: 0 addresses the sender's own process group and 1
    // is init. For example "812\n1\n\n+90" yields 812 and 90.
    if (auto id = pid_coz(line); id && *id >= 2) ids.push_back(*id);
  }
  return ids;
}

std::vector<uint32_t> port_dinleyenleri(uint16_t port) {
  // -nP skips host and port name lookups, and -t prints bare ids, the form pid_listesi expects.
  auto out = calistir(surec_araclari().lsof, {"-nP", "-iTCP:" + std::to_string(port), "-sTCP:LISTEN", "-t"});
  return out ? pid_listesi(*out) : std::vector<uint32_t>{};
}

std::string ps_alani(uint32_t pid, const std::string& alan) {
  // The "=" after the field name gives it an empty header, so only the value is printed.
  auto out = calistir(surec_araclari().ps, {"-o", alan + "=", "-p", std::to_string(pid)});
  return out ? std::string(kirp(*out)) : std::string();
}

std::string program_yolu(uint32_t pid) {
  const auto proc = surec_araclari().proc_kok;
  if (!proc.empty()) {
    std::error_code ec;
    std::string yol = std::filesystem::read_symlink(proc / std::to_string(pid) / "exe", ec).string();
    // A core whose program file was replaced (an update) is still that core.
    if (!ec && yol.ends_with(kSilinmisEki)) yol.resize(yol.size() - kSilinmisEki.size());
    // An unreadable link, such as that of a process that has ended or belongs to another user,
    // falls through to ps.
    if (!ec && !yol.empty()) return yol;
  }
  return ps_alani(pid, "comm");
}

std::string_view taban_ad(std::string_view yol) {
  const size_t slash = yol.rfind('/');
  return slash == std::string_view::npos ? yol : yol.substr(slash + 1);
}

// The last path part must match exactly; a longer name that merely begins with it is not a core.
bool cekirdek_mi(std::string_view yol) { return taban_ad(yol) == kCekirdekAdi; }

void sinyal_gonder(uint32_t pid, const char* sinyal) {
  (void)calistir(surec_araclari().kill, {sinyal, std::to_string(pid)});
}

void cocuklarini_bitir(uint32_t pid) {
  (void)calistir(surec_araclari().pkill, {"-TERM", "-P", std::to_string(pid)});
}

namespace testing_only {
void surec_araclarini_ayarla(const SurecAraclari& araclar) {
  std::lock_guard lock(araclar_mu);
  ayarli_araclar = araclar;
}
void surec_araclarini_sifirla() {
  std::lock_guard lock(araclar_mu);
  // The next surec_araclari() call fills in the platform's defaults again.
  ayarli_araclar.reset();
}
}  // namespace testing_only

}  // namespace lunvar
