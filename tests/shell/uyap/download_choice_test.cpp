// What the UYAP window proposes and logs for a download the portal starts by itself.
#include <gtest/gtest.h>

#include <string>

#include "uyap/download_choice.h"

namespace lunvar::uyap {
namespace {

struct NameCase {
  std::string suggested;
  std::string proposed;
};

const NameCase kNames[] = {
    {"dilekce.pdf", "dilekce.pdf"},
    {"Bilirkişi Raporu.udf", "Bilirkişi Raporu.udf"},
    {"../../.bashrc", "bashrc"},
    {"C:\\Users\\x\\karar.pdf", "karar.pdf"},
    {"a\x01:b*?.pdf", "a__b__.pdf"},
    {"...", kVarsayilanIndirmeAdi},
    {"", kVarsayilanIndirmeAdi},
    {"evrak. ", "evrak"},
};

TEST(DownloadChoice, ProposesAPlainFileName) {
  for (const auto& c : kNames) EXPECT_EQ(indirme_adi(c.suggested), c.proposed) << c.suggested;
}

TEST(DownloadChoice, ALongNameIsCutOnACharacterBoundaryKeepingItsExtension) {
  const std::string ad = indirme_adi(std::string(200, 'x') + "ş" + std::string(100, 'y') + ".pdf");
  EXPECT_LE(ad.size(), kIndirmeAdiEnFazla);
  EXPECT_TRUE(ad.ends_with(".pdf"));
  const std::string turkce = indirme_adi(std::string(115, 'a') + "şşşşşş.pdf");
  EXPECT_LE(turkce.size(), kIndirmeAdiEnFazla);
  EXPECT_EQ(turkce, std::string(115, 'a') + ".pdf");  // "ş" is two bytes: none is cut in half
}

TEST(DownloadChoice, TheLogLineNamesTheOutcomeAndTheAddressWithoutItsQuery) {
  EXPECT_EQ(indirme_gunluk_satiri(IndirmeSonucu::vazgecildi, "https://kullanici:sifre@portal.example/belge/indir?id=7&token=x"),
            "[lunvar] UYAP penceresinde portalın başlattığı indirme kaydedilmedi (vazgeçildi): "
            "https://portal.example/belge/indir\n");
  EXPECT_NE(indirme_gunluk_satiri(IndirmeSonucu::soruldu, "https://p.example/a").find("kaydetme yeri soruldu"),
            std::string::npos);
}

}  // namespace
}  // namespace lunvar::uyap
