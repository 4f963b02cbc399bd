/*
 * Cleans the suggested name of a portal download for the save dialog and builds the log line for
 * its outcome. The name passes through fixed steps: last path part, replacement of unusable
 * characters, trimming at both ends, then shortening if it is too long.
 */
#include "uyap/download_choice.h"

#include "update/log_value.h"

namespace lunvar::uyap {

namespace {
// Characters a file name must not hold on any of the systems the file may be copied to.
constexpr std::string_view kAdDisi = "/\\:*?\"<>|";

bool devam_bayti(unsigned char c) { return (c & 0xC0U) == 0x80U; }

// `ad` cut to at most `azami` bytes, never inside a UTF-8 character.
std::string karakterde_kes(std::string ad, size_t azami) {
  if (ad.size() <= azami) return ad;
  // ad[son] is the first byte to be dropped; while it continues a character, the cut moves back.
  // With a limit of 120 and a two-byte character at 119 and 120, 119 bytes remain.
  size_t son = azami;
  while (son > 0 && devam_bayti(static_cast<unsigned char>(ad[son]))) --son;
  ad.resize(son);
  return ad;
}

const char* sonuc_metni(IndirmeSonucu sonuc) {
  switch (sonuc) {
    case IndirmeSonucu::soruldu: return "kaydetme yeri soruldu";
    case IndirmeSonucu::kaydedildi: return "kaydedildi";
    case IndirmeSonucu::vazgecildi: return "kaydedilmedi (vazgeçildi)";
    case IndirmeSonucu::basarisiz: return "başarısız";
  }
  return "";
}
}  // namespace

std::string indirme_adi(std::string_view suggested) {
  const size_t ayrac = suggested.find_last_of("/\\");
  std::string_view son = ayrac == std::string_view::npos ? suggested : suggested.substr(ayrac + 1);
  std::string ad;
  for (const char c : son) {
    const auto u = static_cast<unsigned char>(c);
    ad += (u < 0x20U || u == 0x7FU || kAdDisi.find(c) != std::string_view::npos) ? '_' : c;
  }
  const size_t bas = ad.find_first_not_of(". _");
  ad = bas == std::string::npos ? std::string() : ad.substr(bas);
  while (!ad.empty() && (ad.back() == ' ' || ad.back() == '.')) ad.pop_back();
  if (ad.empty()) return kVarsayilanIndirmeAdi;
  if (ad.size() <= kIndirmeAdiEnFazla) return ad;
  const size_t nokta = ad.rfind('.');
  // A dot with at most eight bytes after it counts as an extension. A 130-byte name ending in
  // ".pdf" keeps 116 bytes of its stem plus those 4.
  const bool uzantili = nokta != std::string::npos && nokta > 0 && ad.size() - nokta <= 9;
  const std::string uzanti = uzantili ? ad.substr(nokta) : std::string();
  return karakterde_kes(ad.substr(0, ad.size() - uzanti.size()), kIndirmeAdiEnFazla - uzanti.size()) + uzanti;
}

std::string indirme_gunluk_satiri(IndirmeSonucu sonuc, std::string_view url) {
  return std::string("[lunvar] UYAP penceresinde portalın başlattığı indirme ") + sonuc_metni(sonuc) + ": " +
         gunluk_adresi(url) + "\n";
}

}  // namespace lunvar::uyap
