#pragma once
// The embedded pages as the build compressed them, and the script hashes the policy is given.
#include <span>
#include <string_view>

namespace lunvar::embedded {

struct EmbeddedPage {
  std::string_view path;  // "/index.html"
  std::string_view mime;
  std::span<const unsigned char> brotli;
};

std::span<const EmbeddedPage> pages();
// 'sha256-…' of uyap-inject.js and uyap-gozlem.js, for every page.
std::span<const std::string_view> script_file_hashes();
// 'sha256-…' of each inline script of index.html, for that page.
std::span<const std::string_view> index_inline_hashes();
// The 512 × 512 default window icon as raw RGBA, compressed.
std::span<const unsigned char> icon_rgba_brotli();

}  // namespace lunvar::embedded
