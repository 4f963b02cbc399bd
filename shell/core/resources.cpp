/*
 * Copies the core's resource folders out of the bundle into the local data folder. For each
 * resource whose target folder is absent, the tree is copied recursively, stopping at the first
 * error. A failure is only written to standard error: the next resource is still tried and the
 * folder's path is returned regardless.
 */
#include "core/resources.h"

#include <cstdio>

#include "runtime/app_handle.h"

namespace lunvar {

namespace fs = std::filesystem;

namespace {
constexpr const char* kVarlikKlasoru = "varliklar";
constexpr const char* kVarliklar[] = {"ner_model", "tesseract"};
constexpr const char* kBaglanti = "sembolik bağlantı, kopyalanmadı";
constexpr const char* kBaglantiHedefte = "hedefte sembolik bağlantı var, üzerine yazılmadı";
constexpr const char* kDuzDosyaDegil = "düz dosya değil, kopyalanmadı";

Status klasor_olustur(const fs::path& yol) {
  std::error_code ec;
  // A folder that already exists is not an error here, so copying into an existing tree merges
  // with it.
  fs::create_directories(yol, ec);  // 0777 before the umask
  if (ec) return err(yol.string() + ": " + ec.message());
  return {};
}

void standart_hataya(const std::string& satir) { (void)std::fprintf(stderr, "%s\n", satir.c_str()); }
}  // namespace

Status kopyala_ozyineli(const fs::path& kaynak, const fs::path& hedef) {
  if (auto made = klasor_olustur(hedef); !made) return made;
  std::error_code ec;
  fs::directory_iterator it(kaynak, ec);
  if (ec) return err(kaynak.string() + ": " + ec.message());
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return err(kaynak.string() + ": " + ec.message());
    const fs::path yeni = hedef / it->path().filename();
    // Nothing is followed: a link in the bundle, or one planted where a copy goes, could otherwise make
    // the copy read or overwrite a file outside the data folder.
    std::error_code tur_ec;
    // symlink_status describes the link itself, so a link to a folder is not taken for a folder
    // and ends in the error below.
    const fs::file_status tur = it->symlink_status(tur_ec);
    if (tur_ec) return err(it->path().string() + ": " + tur_ec.message());
    // A target that does not exist yet reports "not found" rather than a link, and so passes. The
    // error code left by this call is not used.
    if (fs::is_symlink(fs::symlink_status(yeni, tur_ec))) return err(yeni.string() + ": " + kBaglantiHedefte);
    if (fs::is_directory(tur)) {
      if (auto copied = kopyala_ozyineli(it->path(), yeni); !copied) return copied;
      continue;
    }
    if (!fs::is_regular_file(tur)) {
      return err(it->path().string() + ": " + (fs::is_symlink(tur) ? kBaglanti : kDuzDosyaDegil));
    }
    // An existing regular file is overwritten, while files present only in the target are left
    // alone.
    if (!fs::copy_file(it->path(), yeni, fs::copy_options::overwrite_existing, ec)) {
      return err(it->path().string() + ": " + ec.message());
    }
  }
  // A failed increment turns the iterator into the end iterator, so the loop exits before its own
  // check can run. Without this test a listing broken off midway would count as a complete copy.
  if (ec) return err(kaynak.string() + ": " + ec.message());
  return {};
}

std::string varliklari_hazirla(AppHandle& app) {
  auto veri = app.app_local_data_dir();
  if (!veri) return {};
  const fs::path klasor = *veri / kVarlikKlasoru;
  for (const char* ad : kVarliklar) {
    std::error_code ec;
    if (fs::is_directory(klasor / ad, ec)) continue;
    auto kaynak = app.resource_path(ad);
    // A resource that the bundle lacks is skipped without a message, and the launch goes on
    // without it.
    if (!kaynak || !fs::is_directory(*kaynak, ec)) continue;
    if (auto copied = kopyala_ozyineli(*kaynak, klasor / ad); copied) {
      standart_hataya(std::string("[lunvar] varlık açıldı: ") + ad);
    } else {
      standart_hataya(std::string("[lunvar] varlık açılamadı (") + ad + "): " + copied.error());
    }
  }
  return klasor.string();
}

}  // namespace lunvar
