#pragma once
// What the shell serves and injects from its embedded pages.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/result.h"

namespace lunvar {

struct ServedPage {
  std::string mime;
  std::string body;
  std::string content_security_policy;
};

// The page at `path` ("/index.html"), decompressed, with its policy header; an error for any other path.
Result<ServedPage> gomulu_sayfa(const std::string& path);
// The policy for a page: the fixed policy plus a script-src of the build-time hashes.
std::string sayfa_politikasi(const std::string& path);
// The injected scripts as text.
std::string okuyucu_betigi();    // uyap-inject.js
std::string gozlemci_betigi();   // uyap-gozlem.js
std::string sayfa_parcasi_betigi();  // uyap-sayfa.js
// The default window icon, 512 × 512 RGBA, decoded on each call: its few users take it once and the
// megabyte is not kept.
std::vector<uint8_t> varsayilan_simge();
constexpr int kSimgeBoyutu = 512;

}  // namespace lunvar
