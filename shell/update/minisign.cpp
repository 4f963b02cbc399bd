/*
 * Reads minisign key and signature files and checks a downloaded archive's hash against them. Both
 * parsers go through the same steps: outer Base64, split into lines, inner Base64, then
 * fixed-offset copies into a struct. imza_dogrula takes the two parsed structs and compares the
 * signed comment's tokens with the expected version and platform only after both signatures have
 * held.
 */
#include "update/minisign.h"

#include <sodium.h>

#include <cstring>
#include <optional>
#include <vector>

#include "update/semver.h"

namespace lunvar {

namespace {
constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";
// Both layouts start with two algorithm bytes and an eight-byte key id, which is why the copies
// below read from offsets 2 and 10. The sums are 42 bytes for a key and 74 for a signature.
constexpr size_t kKeyBytes = 2 + 8 + 32;
constexpr size_t kSigBytes = 2 + 8 + 64;
// Generous bounds: a signature file is four short lines.
constexpr size_t kMaxFileText = 8 * 1024;

bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::optional<std::vector<uint8_t>> base64(std::string_view text) {
  std::vector<uint8_t> out(text.size() * 3 / 4 + 3);
  size_t len = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium reports success even when it stops early at a foreign
  // character, so the end must be compared with the text's end. No characters are ignored, so a
  // line break inside the text is refused too.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(len);
  return out;
}

std::string_view trim_cr(std::string_view line) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Empty lines at the end are dropped but those in between are kept, so the callers' exact line
// counts tolerate a final newline and still refuse a gap. The views point into the given text,
// which must outlive them.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) nl = text.size();
    out.push_back(trim_cr(text.substr(start, nl - start)));
    start = nl + 1;
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

Result<std::string> decoded_text(std::string_view base64_of_file, const char* what) {
  auto bytes = base64(base64_of_file);
  if (!bytes) return err(std::string(what) + " is not valid Base64");
  if (bytes->size() > kMaxFileText) return err(std::string(what) + " is too long");
  return std::string(bytes->begin(), bytes->end());
}

// The value of the first `name` token: tokens are separated by tabs or spaces
// ("timestamp:…\tfile:…\tversion:1.2.3 platform:linux-x86_64").
std::string token_in(std::string_view comment, std::string_view name) {
  // The name must open a token, so "file:version:9" does not match "version:". Doubled separators
  // give empty tokens, which are passed over. A missing token and one without a value both return
  // an empty string.
  size_t start = 0;
  while (start <= comment.size()) {
    size_t end = comment.find_first_of("\t ", start);
    if (end == std::string_view::npos) end = comment.size();
    std::string_view token = comment.substr(start, end - start);
    if (token.starts_with(name)) return std::string(token.substr(name.size()));
    start = end + 1;
  }
  return {};
}
}  // namespace

Result<AcikAnahtar> acik_anahtar_coz(std::string_view base64_of_file) {
  auto text = decoded_text(base64_of_file, "the update public key");
  if (!text) return err(text.error());
  auto lines = lines_of(*text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrusted)) {
    return err("the update public key is not a minisign public key");
  }
  auto raw = base64(lines[1]);
  if (!raw || raw->size() != kKeyBytes || (*raw)[0] != 'E' || (*raw)[1] != 'd') {
    return err("the update public key is not a minisign Ed25519 key");
  }
  AcikAnahtar key;
  std::memcpy(key.key_id.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

Result<MinisignImzasi> imza_coz(std::string_view base64_of_file) {
  auto text = decoded_text(base64_of_file, "the signature");
  if (!text) return err(text.error());
  auto lines = lines_of(*text);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) {
    return err("the signature is not a minisign signature file");
  }
  auto raw = base64(lines[1]);
  if (!raw || raw->size() != kSigBytes) return err("the signature line is malformed");
  // The second letter's case matters: "Ed" is right in a key but marks the legacy form in a
  // signature, where "ED" is required.
  if ((*raw)[0] == 'E' && (*raw)[1] == 'd') {
    return err("legacy (not prehashed) signatures are not accepted");
  }
  if ((*raw)[0] != 'E' || (*raw)[1] != 'D') return err("unsupported signature algorithm");
  auto global = base64(lines[3]);
  if (!global || global->size() != 64) return err("the global signature is malformed");
  MinisignImzasi sig;
  std::memcpy(sig.key_id.data(), raw->data() + 2, 8);
  std::memcpy(sig.signature.data(), raw->data() + 10, 64);
  sig.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  std::memcpy(sig.global_signature.data(), global->data(), 64);
  return sig;
}

Status imza_dogrula(const AcikAnahtar& key, const MinisignImzasi& sig, const Blake2b512& hash,
                    std::string_view surum, std::string_view platform) {
  if (!sodium_ready()) return err("libsodium could not be initialised");
  if (sig.key_id != key.key_id) return err("the signature was made with another key (key id mismatch)");
  if (crypto_sign_verify_detached(sig.signature.data(), hash.data(), hash.size(), key.key.data()) != 0) {
    return err("the archive's signature does not match its contents");
  }
  // The signed message is the 64 signature bytes followed by the comment text. This ties the
  // comment to this one archive signature, so a comment taken from another signature file fails
  // here.
  std::vector<uint8_t> global(sig.signature.begin(), sig.signature.end());
  global.insert(global.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if (crypto_sign_verify_detached(sig.global_signature.data(), global.data(), global.size(), key.key.data()) != 0) {
    return err("the signature's trusted comment is not signed (bad global signature)");
  }
  const std::string signed_version = token_in(sig.trusted_comment, "version:");
  // The comparison is by text, not by precedence: "v1.2.3" matches "1.2.3", but "1.2.3+1" does
  // not. The empty test keeps a comment without the token from matching an empty `surum`.
  if (signed_version.empty() || v_siz(signed_version) != v_siz(surum)) {
    return err("the signature is for version \"" + signed_version + "\", not for " + std::string(surum));
  }
  const std::string signed_platform = token_in(sig.trusted_comment, "platform:");
  if (signed_platform != platform) {
    return err("the signature is for platform \"" + signed_platform + "\", not for " + std::string(platform));
  }
  return {};
}

}  // namespace lunvar
