#include "repair/bundle_path.h"

#include "core/process_tools.h"

namespace lunvar {

namespace {
// The folder above, or nothing at the top (the root, or the first part of a relative path).
std::optional<std::filesystem::path> ust(const std::filesystem::path& p) {
  if (!p.has_relative_path()) return std::nullopt;
  return p.parent_path();
}
}  // namespace

std::optional<PaketYollari> paket_bul(const std::filesystem::path& calistirilabilir) {
  std::optional<std::filesystem::path> p = calistirilabilir;
  for (int i = 0; i < 3 && p; ++i) p = ust(*p);
  // `.app` alone is a hidden name without an extension, and `X.App` is not a bundle.
  if (!p || p->extension() != ".app") return std::nullopt;
  const std::filesystem::path cekirdek = *p / "Contents" / "MacOS" / std::string(kCekirdekAdi);
  return PaketYollari{p->string(), cekirdek.string()};
}

}  // namespace lunvar
