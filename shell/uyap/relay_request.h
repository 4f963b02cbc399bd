#pragma once
// The reader's calls to the core, as it sends them to the shell: which ones the shell makes for it.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "runtime/result.h"
#include "runtime/window.h"

namespace lunvar::uyap {

// The largest request body the shell passes on: a downloaded document (up to 25 MiB, as base64 inside JSON)
// for /uyap/evrak-indir, far less for every other call.
inline constexpr size_t kEvrakGovdeSiniri = size_t{40} << 20;
inline constexpr size_t kGovdeSiniri = size_t{8} << 20;

struct CekirdekCagrisi {
  std::string method;               // "GET" or "POST"
  std::string yol;                  // one of the reader's routes
  std::optional<std::string> govde; // the request body, POST only
  // The answer is a file's bytes (the filing package), handed to the page as base64 text, since a reply
  // carries text only.
  bool ikili_yanit = false;
};

// The call a message {yol, method, govde} asks for, when it is one of the reader's: GET /uyap/mod,
// /uyap/komut, /uyap/profil, /uyap/evrak/<one encoded segment>/talimat, the filing package
// /uyap/evrak/<one encoded segment>/dosya (a binary answer); POST /uyap/is-sonuc,
// /uyap/evrak-indir, /uyap/evrak-bilinen, /uyap/veri, /uyap/gozlem/kayit with a string body within its cap.
// Methods and paths are compared exactly; anything else is an error text for the page.
Result<CekirdekCagrisi> cekirdek_cagrisi(const std::string& json);

// The call for `msg` when it also came from the window's top frame and a document of one of `kokenler`.
Result<CekirdekCagrisi> aktarilacak_cagri(const WorldMessage& msg, const std::vector<std::string>& kokenler);

}  // namespace lunvar::uyap
