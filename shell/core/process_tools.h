#pragma once
// The system's own process tools, run as child processes: who listens on a port, one field of a process,
// signals. Their exit status is ignored; a tool that cannot run yields nothing.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lunvar {

constexpr std::string_view kCekirdekAdi = "mrv-kasa-core";

// Where the tools live. Injectable so that tests can put small fakes where a real tool cannot produce the
// situation (a core whose parent is a core, a tool that is missing).
struct SurecAraclari {
  std::string lsof;
  std::string ps;
  std::string kill;
  std::string pkill;  // a bare name, looked up on the search path
  // Linux only: the proc folder whose <pid>/exe link gives a process's program path (Linux `ps -o comm=`
  // gives only a 15-character name). Empty: the path is read with `ps -o comm=` as on macOS.
  std::filesystem::path proc_kok;
};

// The platform's tools (process/system_tools.h): /usr/sbin/lsof, /bin/ps, /bin/kill on macOS.
SurecAraclari varsayilan_araclar();
SurecAraclari surec_araclari();

// Process ids in the text: one per line, trimmed, unsigned 32-bit decimal with an optional leading "+";
// ids below 2 and lines that do not parse are dropped; order and duplicates are kept.
std::vector<uint32_t> pid_listesi(std::string_view text);
// One such number, or nothing.
std::optional<uint32_t> pid_coz(std::string_view text);

// Processes listening on TCP 127.0.0.1/any at `port` (lsof); empty when lsof cannot run.
std::vector<uint32_t> port_dinleyenleri(uint16_t port);
// `ps -o <alan>= -p <pid>`, decoded and trimmed; "" when ps cannot run.
std::string ps_alani(uint32_t pid, const std::string& alan);
// The program path of a process (the `comm` field on macOS; the proc exe link on Linux, ps as fallback).
std::string program_yolu(uint32_t pid);
// The text after the last slash, or the whole text.
std::string_view taban_ad(std::string_view yol);
// Whether a program path names a core of this system.
bool cekirdek_mi(std::string_view yol);
// `kill -TERM|-KILL <pid>`.
void sinyal_gonder(uint32_t pid, const char* sinyal);
// `pkill -TERM -P <pid>`: ends the children of a process.
void cocuklarini_bitir(uint32_t pid);

namespace testing_only {
void surec_araclarini_ayarla(const SurecAraclari& araclar);
void surec_araclarini_sifirla();
}  // namespace testing_only

}  // namespace lunvar
