/*
 * Unpacks brotli-compressed pages, scripts and the icon out of the binary on request, keeping no
 * decoded copy. gomulu_sayfa pairs a page's body with the policy built for its path and reports
 * failures as errors. The script and icon getters have no error channel and return an empty value
 * instead.
 */
#include "config/embedded_assets.h"

#include <brotli/decode.h>

#include "config/app_config.h"
#include "config/embedded_pages.h"

namespace lunvar {

namespace {
Result<std::string> unbrotli(std::span<const unsigned char> data) {
  BrotliDecoderState* st = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (st == nullptr) return err("brotli: bellek yok");
  std::string out;
  size_t avail_in = data.size();
  const uint8_t* next_in = data.data();
  // This starting value is what lets the loop run its first pass.
  BrotliDecoderResult r = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
  uint8_t buf[65536];
  while (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
    size_t avail_out = sizeof buf;
    uint8_t* next_out = buf;
    r = BrotliDecoderDecompressStream(st, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    // avail_out is the space left over: with 60000 of 65536 bytes still free, 5536 are appended.
    out.append(reinterpret_cast<const char*>(buf), sizeof buf - avail_out);
  }
  BrotliDecoderDestroyInstance(st);
  // All input is handed over at once, so a decoder asking for more means truncated data; that ends
  // the loop too and is an error.
  if (r != BROTLI_DECODER_RESULT_SUCCESS) return err("brotli: bozuk veri");
  return out;
}

std::string page_text(std::string_view path) {
  for (const auto& p : embedded::pages()) {
    if (p.path == path) {
      auto text = unbrotli(p.brotli);
      return text ? *text : std::string();
    }
  }
  return {};
}
}  // namespace

std::string sayfa_politikasi(const std::string& path) {
  // script-src must stay the last directive, because the hashes appended below extend whichever
  // directive ends the text.
  std::string policy = std::string(config::kContentSecurityPolicy) + "; script-src 'self'";
  for (auto h : embedded::script_file_hashes()) policy += " " + std::string(h);
  if (path == "/index.html") {
    for (auto h : embedded::index_inline_hashes()) policy += " " + std::string(h);
  }
  return policy;
}

Result<ServedPage> gomulu_sayfa(const std::string& path) {
  for (const auto& p : embedded::pages()) {
    if (p.path != path) continue;
    auto body = unbrotli(p.brotli);
    if (!body) return err(body.error());
    return ServedPage{std::string(p.mime), std::move(*body), sayfa_politikasi(path)};
  }
  return err("sayfa yok: " + path);
}

std::string okuyucu_betigi() { return page_text("/uyap-inject.js"); }
std::string gozlemci_betigi() { return page_text("/uyap-gozlem.js"); }
std::string sayfa_parcasi_betigi() { return page_text("/uyap-sayfa.js"); }

// The decoded icon is 512 × 512 × 4 = 1048576 bytes; a failed decode gives an empty vector.
std::vector<uint8_t> varsayilan_simge() {
  auto raw = unbrotli(embedded::icon_rgba_brotli());
  return raw ? std::vector<uint8_t>(raw->begin(), raw->end()) : std::vector<uint8_t>();
}

}  // namespace lunvar
