#include "core/resources.h"


#include <cstdio>

#include "runtime/app_handle.h"

namespace lunvar {

namespace fs = std::filesystem;

namespace {
constexpr const char* kVarlikKlasoru = "varliklar";
constexpr const char* kVarliklar[] = {"ner_model", "tesseract"};

Status klasor_olustur(const fs::path& yol) {
  std::error_code ec;
  fs::create_directories(yol, ec);  // 0777 before the umask
  if (ec) return err(yol.string() + ": " + ec.message());
  return {};
}

void standart_hataya(const std::string& satir) { std::fprintf(stderr, "%s\n", satir.c_str()); }
}  // namespace

Status kopyala_ozyineli(const fs::path& kaynak, const fs::path& hedef) {
  if (auto made = klasor_olustur(hedef); !made) return made;
  std::error_code ec;
  fs::directory_iterator it(kaynak, ec);
  if (ec) return err(kaynak.string() + ": " + ec.message());
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return err(kaynak.string() + ": " + ec.message());
    const fs::path yeni = hedef / it->path().filename();
    std::error_code tur_ec;
    if (it->is_directory(tur_ec)) {
      if (auto copied = kopyala_ozyineli(it->path(), yeni); !copied) return copied;
      continue;
    }
    if (!fs::copy_file(it->path(), yeni, fs::copy_options::overwrite_existing, ec)) {
      return err(it->path().string() + ": " + ec.message());
    }
  }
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
