#include "update/failed_versions.h"

#include <fstream>

#include "update/download.h"

namespace lunvar {

namespace {
constexpr const char* kDosyaAdi = "geri-alinan-surumler";
}  // namespace

void geri_alinan_surumu_kaydet(const std::filesystem::path& folder, const std::string& surum) {
  if (surum.empty() || geri_alinan_surum_mu(folder, surum) || !ozel_klasor(folder)) return;
  std::ofstream(folder / kDosyaAdi, std::ios::app) << surum << "\n";
}

bool geri_alinan_surum_mu(const std::filesystem::path& folder, const std::string& surum) {
  std::ifstream in(folder / kDosyaAdi);
  std::string line;
  while (std::getline(in, line)) {
    if (line == surum) return true;
  }
  return false;
}

}  // namespace lunvar
