/*
 * Parses version texts into Surum and orders them for the update decision. surum_coz cuts the text
 * from the back, build metadata first, then the pre-release, then the three numbers, and gives
 * nothing if one piece is malformed. surum_karsilastir walks the same fields from the front and
 * stops at the first difference, which guncelleme_mi reads as newer or not.
 */
#include "update/semver.h"

#include <charconv>

namespace lunvar {

namespace {
bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<uint64_t> number(std::string_view s) {
  // No leading zeros: "01" is not a version number.
  if (!all_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  uint64_t v = 0;
  // Digits alone are not enough: 18446744073709551616 is one above the uint64_t range, so
  // from_chars reports an error and the version is refused rather than wrapped.
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<std::vector<std::string>> identifiers(std::string_view s, bool numeric_without_zeros) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t dot = s.find('.', start);
    std::string_view id = s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Refuses an empty text as well as a leading, doubled or final dot, such as "rc..1" or "rc.".
    if (id.empty()) return std::nullopt;
    for (char c : id) {
      const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
      if (!ok) return std::nullopt;
    }
    // Applies to the pre-release only: "1.0.0-01" is refused while "1.0.0+01" is accepted.
    if (numeric_without_zeros && all_digits(id) && id.size() > 1 && id[0] == '0') return std::nullopt;
    out.emplace_back(id);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return out;
}

int compare_identifier(const std::string& a, const std::string& b) {
  const bool na = all_digits(a), nb = all_digits(b);
  if (na && nb) {
    // Numeric identifiers compare as numbers; strip zeros that build metadata may carry.
    auto trim = [](const std::string& s) {
      size_t i = s.find_first_not_of('0');
      return i == std::string::npos ? std::string("0") : s.substr(i);
    };
    // Compared as text, so length is no limit and nothing can overflow. Without leading zeros the
    // longer number is the greater: "0012" becomes "12" and beats "9".
    const std::string ta = trim(a), tb = trim(b);
    if (ta.size() != tb.size()) return ta.size() < tb.size() ? -1 : 1;
    return ta.compare(tb) < 0 ? -1 : (ta == tb ? 0 : 1);
  }
  if (na != nb) return na ? -1 : 1;  // numeric identifiers sort before alphanumeric ones
  const int c = a.compare(b);
  return c < 0 ? -1 : (c == 0 ? 0 : 1);
}

int compare_lists(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (int c = compare_identifier(a[i], b[i]); c != 0) return c;
  }
  // With a shared beginning the shorter list is lower, so "rc" sorts before "rc.1".
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int cmp(uint64_t a, uint64_t b) { return a < b ? -1 : (a == b ? 0 : 1); }
}  // namespace

std::string_view v_siz(std::string_view text) {
  if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
  return text;
}

std::optional<Surum> surum_coz(std::string_view text) {
  text = v_siz(text);
  Surum s;
  // The plus is cut off before the hyphen is looked for, because build metadata may contain
  // hyphens: in "1.2.3+a-b" the "-b" must not be read as a pre-release.
  const size_t plus = text.find('+');
  if (plus != std::string_view::npos) {
    auto build = identifiers(text.substr(plus + 1), false);
    if (!build) return std::nullopt;
    s.build = std::move(*build);
    text = text.substr(0, plus);
  }
  const size_t dash = text.find('-');
  if (dash != std::string_view::npos) {
    auto pre = identifiers(text.substr(dash + 1), true);
    if (!pre) return std::nullopt;
    s.pre = std::move(*pre);
    text = text.substr(0, dash);
  }
  const size_t d1 = text.find('.');
  if (d1 == std::string_view::npos) return std::nullopt;
  const size_t d2 = text.find('.', d1 + 1);
  if (d2 == std::string_view::npos) return std::nullopt;
  auto ma = number(text.substr(0, d1));
  auto mi = number(text.substr(d1 + 1, d2 - d1 - 1));
  auto pa = number(text.substr(d2 + 1));
  if (!ma || !mi || !pa) return std::nullopt;
  s.major = *ma;
  s.minor = *mi;
  s.patch = *pa;
  return s;
}

int surum_karsilastir(const Surum& a, const Surum& b) {
  if (int c = cmp(a.major, b.major); c != 0) return c;
  if (int c = cmp(a.minor, b.minor); c != 0) return c;
  if (int c = cmp(a.patch, b.patch); c != 0) return c;
  if (a.pre.empty() != b.pre.empty()) return a.pre.empty() ? 1 : -1;
  if (int c = compare_lists(a.pre, b.pre); c != 0) return c;
  if (a.build.empty() != b.build.empty()) return a.build.empty() ? -1 : 1;
  return compare_lists(a.build, b.build);
}

bool guncelleme_mi(const Surum& calisan, const Surum& sunulan, bool karma) {
  // The offered version goes first, so a positive result means it is newer. Build metadata counts:
  // 1.2.3+1 is an update for 1.2.3.
  const int c = surum_karsilastir(sunulan, calisan);
  if (c > 0) return true;
  // Equal in all five parts: identifiers must match exactly, not only by precedence ("01" vs "1" in build).
  return karma && c == 0 && calisan.pre == sunulan.pre && calisan.build == sunulan.build;
}

}  // namespace lunvar
