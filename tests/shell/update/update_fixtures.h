#pragma once
// Fixtures for update tests: a minisign key pair made at test time with the minisign tool, signed
// archives, gzip tars built entry by entry, and installation folders.
#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"
#include "update/cleanup.h"
#include "update/layout.h"

namespace lunvar::testing {

namespace fs = std::filesystem;

// The names in the installation's folder other than the installation itself: what an update left beside it.
inline std::vector<std::string> names_beside(const fs::path& installation) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(installation.parent_path())) {
    if (e.path() != installation) out.push_back(e.path().filename().string());
  }
  return out;
}

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void spit(const fs::path& p, const std::string& text, fs::perms mode = fs::perms::owner_read | fs::perms::owner_write) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
  fs::permissions(p, mode);
}

inline std::string b64(const std::string& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

inline int run(const std::string& command) { return std::system(command.c_str()); }

// A key pair made by the minisign tool in `dir` (no password). Nothing of it outlives the test.
struct MinisignKey {
  fs::path pub, sec;
  // The configured form: Base64 of the public key file.
  std::string config() const { return b64(slurp(pub)); }

  static MinisignKey make(const fs::path& dir, const std::string& name) {
    MinisignKey k{dir / (name + ".pub"), dir / (name + ".key")};
    run("minisign -G -W -f -p '" + k.pub.string() + "' -s '" + k.sec.string() + "' >/dev/null 2>&1");
    return k;
  }
  // Base64 of the signature file of `file`, with `trusted` as the trusted comment.
  std::string sign(const fs::path& file, const std::string& trusted, bool legacy = false) const {
    const fs::path sig = file.string() + ".minisig";
    run("minisign -S " + std::string(legacy ? "-l " : "") + "-s '" + sec.string() + "' -m '" + file.string() +
        "' -x '" + sig.string() + "' -t '" + trusted + "' >/dev/null 2>&1");
    return b64(slurp(sig));
  }
};

struct TarEntry {
  std::string path;
  enum Kind { File, Dir, Symlink, Hardlink, CharDevice, Fifo } kind = File;
  std::string content;  // file contents, or the link's target
  int mode = 0644;
  // A sparse file of this logical size whose only data is `content`, at its start (0: not sparse).
  uint64_t sparse_size = 0;
};

// A gzip tar of `entries`, written to `out`.
inline void write_tar_gz(const fs::path& out, const std::vector<TarEntry>& entries) {
  archive* a = archive_write_new();
  archive_write_add_filter_gzip(a);
  archive_write_set_format_pax_restricted(a);
  archive_write_open_filename(a, out.c_str());
  for (const auto& e : entries) {
    archive_entry* en = archive_entry_new();
    archive_entry_set_pathname(en, e.path.c_str());
    archive_entry_set_perm(en, e.mode);
    switch (e.kind) {
      case TarEntry::File:
        archive_entry_set_filetype(en, AE_IFREG);
        archive_entry_set_size(en, static_cast<la_int64_t>(e.sparse_size > 0 ? e.sparse_size : e.content.size()));
        if (e.sparse_size > 0) {
          archive_entry_sparse_add_entry(en, 0, static_cast<la_int64_t>(e.content.size()));
          // The file's last byte is a region too, so that its logical size is what the header says.
          archive_entry_sparse_add_entry(en, static_cast<la_int64_t>(e.sparse_size - 1), 1);
        }
        break;
      case TarEntry::Dir: archive_entry_set_filetype(en, AE_IFDIR); break;
      case TarEntry::Symlink:
        archive_entry_set_filetype(en, AE_IFLNK);
        archive_entry_set_symlink(en, e.content.c_str());
        break;
      case TarEntry::Hardlink:
        archive_entry_set_filetype(en, AE_IFREG);
        archive_entry_set_hardlink(en, e.content.c_str());
        break;
      case TarEntry::CharDevice:
        archive_entry_set_filetype(en, AE_IFCHR);
        archive_entry_set_rdev(en, makedev(1, 3));
        break;
      case TarEntry::Fifo: archive_entry_set_filetype(en, AE_IFIFO); break;
    }
    archive_write_header(a, en);
    if (e.kind == TarEntry::File && !e.content.empty()) archive_write_data(a, e.content.data(), e.content.size());
    if (e.kind == TarEntry::File && e.sparse_size > 0) {
      // The writer takes the whole logical contents and stores only the regions' bytes.
      const std::string rest(e.sparse_size - e.content.size(), '\0');
      archive_write_data(a, rest.data(), rest.size());
    }
    archive_entry_free(en);
  }
  archive_write_close(a);
  archive_write_free(a);
}

// The marker of a complete installation: the names at its top that the product owns.
inline const std::vector<std::string>& owned_names() {
  static const std::vector<std::string> names = {"morvena-lunvar", "morvena-lunvar-kabuk", "morvena-lunvar-aktarim",
                                                 "mrv-kasa-core", "resources"};
  return names;
}
inline std::string marker_text() { return isaret_metni(owned_names()); }
inline constexpr const char* kMarker = ".lunvar-kurulum";

// The entries of a complete installation tree named `top`: the entry program `shell` (it prints
// "shell <tag>"), the shell program, the transfer helper, the core, a resource and the marker.
inline std::vector<TarEntry> install_tree(const std::string& top, const std::string& shell, const std::string& tag) {
  return {{top, TarEntry::Dir, "", 0755},
          {top + "/" + shell, TarEntry::File, "#!/bin/sh\necho shell " + tag + "\n", 0755},
          {top + "/morvena-lunvar-kabuk", TarEntry::File, "#!/bin/sh\necho kabuk " + tag + "\n", 0755},
          {top + "/morvena-lunvar-aktarim", TarEntry::File, "#!/bin/sh\necho aktarim " + tag + "\n", 0755},
          {top + "/mrv-kasa-core", TarEntry::File, "#!/bin/sh\necho core " + tag + "\n", 0755},
          {top + "/resources", TarEntry::Dir, "", 0755},
          {top + "/resources/surum.txt", TarEntry::File, tag, 0644},
          {top + "/" + kMarker, TarEntry::File, marker_text(), 0644}};
}

// An installed tree on disk, like the one install_tree describes.
inline void make_installation(const fs::path& folder, const std::string& shell, const std::string& tag) {
  const auto rwx = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
  spit(folder / shell, "#!/bin/sh\necho shell " + tag + "\n", rwx);
  spit(folder / "morvena-lunvar-kabuk", "#!/bin/sh\necho kabuk " + tag + "\n", rwx);
  spit(folder / "morvena-lunvar-aktarim", "#!/bin/sh\necho aktarim " + tag + "\n", rwx);
  spit(folder / "mrv-kasa-core", "#!/bin/sh\necho core " + tag + "\n", rwx);
  spit(folder / "resources" / "surum.txt", tag);
  spit(folder / kMarker, marker_text());
}

// Every path under `folder` with its contents (files) or target (links): compares two trees.
inline std::map<std::string, std::string> tree_listing(const fs::path& folder) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it) {
    const auto rel = it->path().lexically_relative(folder).string();
    if (it->is_symlink()) out[rel] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_regular_file()) out[rel] = slurp(it->path());
    else out[rel] = "/";
  }
  return out;
}

// BLAKE2b-512 of `data` in one call of libsodium: what every streamed hash must equal.
inline std::array<uint8_t, 64> blake2b_reference(const std::string& data) {
  std::array<uint8_t, 64> out{};
  crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                     nullptr, 0);
  return out;
}

// A start's clean-up whose list of failed versions takes every version (the list's own writes are tested on
// their own).
inline TemizlikSonucu clean_up(const KurulumYeri& yer) {
  return eski_kurulumlari_temizle(yer, [](const std::string&) { return Status{}; });
}

}  // namespace lunvar::testing
