/*
 * Picks the profile this process serves and derives the folder its data lives in. Process entry
 * stores the arguments under a mutex; each lookup copies them out and hands them, with the
 * environment value, to a rule that touches no shared state. The folder is computed separately
 * from whatever name the caller passes.
 */
#include "profiles/profile_name.h"

#include <mutex>

#include "paths/paths.h"

namespace lunvar {

namespace {
std::mutex args_mu;
std::vector<std::string> process_args;

constexpr std::string_view kProfilFlag = "--profil";
constexpr std::string_view kProfilPrefix = "--profil=";

bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Unicode white space as UTF-8 at `s[i]`: its length, or 0.
size_t space_at(const std::string& s, size_t i) {
  static const char* const kSpaces[] = {
      "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83",
      "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
      "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  for (const char* sp : kSpaces) {
    const std::string_view v(sp);
    // compare() clips at the end of the string, so a sequence cut short there does not match and
    // nothing is read past it.
    if (s.compare(i, v.size(), v) == 0) return v.size();
  }
  return 0;
}
}  // namespace

std::string bosluk_kirp(const std::string& s) {
  size_t begin = 0;
  while (begin < s.size()) {
    const size_t n = space_at(s, begin);
    if (n == 0) break;
    begin += n;
  }
  size_t end = s.size();
  while (end > begin) {
    // Step back to the start of the last character and test it.
    size_t start = end - 1;
    while (start > begin && is_continuation(static_cast<unsigned char>(s[start]))) --start;
    const size_t n = space_at(s, start);
    // The space must end exactly at `end`. For a blank followed by a stray 0x80 byte, `start`
    // lands on the blank but 1 byte does not cover the 2, so both stay.
    if (n == 0 || start + n != end) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

void komut_satiri_kur(std::vector<std::string> args) {
  std::lock_guard lock(args_mu);
  process_args = std::move(args);
}

std::string profil_adi_from(const std::vector<std::string>& args, const std::optional<std::string>& env_profil) {
  std::string ad = env_profil.value_or("");
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == kProfilFlag) {
      // A trailing flag without a value leaves the earlier choice in place.
      if (i + 1 < args.size()) ad = args[i + 1];
    } else if (a.starts_with(kProfilPrefix)) {
      ad = a.substr(kProfilPrefix.size());
    }
  }
  ad = bosluk_kirp(ad);
  // Blank counts as unset only here, after the choice: `--profil=` with MRV_PROFIL=x gives the
  // default, not x.
  return ad.empty() ? kVarsayilanProfil : ad;
}

std::string profil_adi() {
  std::vector<std::string> args;
  {
    std::lock_guard lock(args_mu);
    args = process_args;
  }
  return profil_adi_from(args, env_text("MRV_PROFIL"));
}

std::string guvenli_ad(const std::string& ad) {
  std::string out;
  for (size_t i = 0; i < ad.size();) {
    const unsigned char c = static_cast<unsigned char>(ad[i]);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    out += keep ? static_cast<char>(c) : '_';
    const size_t len = utf8_char_len(ad, i);
    // Stepping by whole characters turns a two-byte "ş" into one "_", so "ayşe" becomes "ay_e".
    i += len == 0 ? 1 : len;  // an invalid byte counts as one character of its own
  }
  return out;
}

std::string profil_veri_dizini(const std::string& ad) {
  std::string kok = dirs_kok().string();
  if (ad == kVarsayilanProfil) return kok;
  return kok + "-" + guvenli_ad(ad);
}

}  // namespace lunvar
