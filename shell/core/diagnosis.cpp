/*
 * Builds one JSON snapshot for the page: platform, agent port, the value of mac_not(), the log's
 * path and its tail. The log is read afresh on each call, and when no path is known the two log
 * fields are an empty string and an empty array.
 */
#include "core/diagnosis.h"

#include <deque>
#include <fstream>
#include <sstream>

#include "core/agent_port.h"
#include "paths/gunluk.h"
#include "paths/paths.h"
#include "repair/mac_not.h"

namespace lunvar {

namespace {
constexpr size_t kSonSatirlar = 40;

#ifdef __APPLE__
constexpr const char* kPlatform = "macos";
#else
constexpr const char* kPlatform = "linux";
#endif

// The log's last lines; empty when the file cannot be read or is not UTF-8 text.
nlohmann::json son_satirlar(const std::filesystem::path& yol) {
  auto bos = nlohmann::json::array();
  std::ifstream in(yol, std::ios::binary);
  if (!in) return bos;
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string metin = ss.str();
  // nlohmann::json throws when it serializes invalid UTF-8, so the text is checked before it
  // becomes JSON. One bad byte anywhere in the file empties the whole result.
  if (in.bad() || !valid_utf8(metin)) return bos;
  std::deque<std::string> satirlar;
  size_t bas = 0;
  while (bas < metin.size()) {
    size_t son = metin.find('\n', bas);
    if (son == std::string::npos) son = metin.size();
    std::string satir = metin.substr(bas, son - bas);
    if (!satir.empty() && satir.back() == '\r') satir.pop_back();
    satirlar.push_back(std::move(satir));
    if (satirlar.size() > kSonSatirlar) satirlar.pop_front();
    // Steps past the newline, so "a\nb\n" gives two lines and no empty third.
    bas = son + 1;
  }
  return nlohmann::json(satirlar);
}
}  // namespace

nlohmann::json cekirdek_tani(AppHandle&) {
  const auto yol = gunluk_yolu();
  return {{"platform", kPlatform},
          {"port", agent_port()},
          {"not", mac_not()},
          {"gunluk_yolu", yol ? yol->string() : std::string()},
          {"gunluk", yol ? son_satirlar(*yol) : nlohmann::json::array()}};
}

}  // namespace lunvar
