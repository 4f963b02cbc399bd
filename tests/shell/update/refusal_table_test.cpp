// The whole path — manifest, download, signature, unpack, layout, swap — run by the update task against a
// loopback server, for one good update and every refusal.
#include <gtest/gtest.h>
#include <sodium.h>

#include "task_harness.h"
#include "update/download.h"
#include "update/failed_versions.h"
#include "update_fixtures.h"
#include "update_server.h"

namespace lunvar {
namespace {

using nlohmann::json;
using testing::MinisignKey;
using testing::TarEntry;
using testing::TempDir;
using testing::UpdateServer;
namespace fs = std::filesystem;

constexpr const char* kShell = "morvena-lunvar";
constexpr const char* kNew = "1.2.176";

struct Release {
  std::string archive;    // bytes served
  std::string signature;  // Base64 of the signature file
  std::string url_path = "/arsiv.tar.gz";
  UpdateServer::Answer answer;  // how the archive is served (body filled from `archive` when empty)
  std::string manifest_url;     // overrides the archive address in the manifest
  std::string pubkey;           // overrides the configured key
};

// The real facility, with every block it hands to the task's handler written down on the way.
class BlockRecorder final : public Guncelleyici {
 public:
  BlockRecorder(std::unique_ptr<Guncelleyici> real, std::vector<std::pair<size_t, uint64_t>>& seen)
      : real_(std::move(real)), seen_(seen) {}
  Result<std::optional<std::string>> denetle() override { return real_->denetle(); }
  Status indir(const ParcaIsleyici& on_block) override {
    return real_->indir([&](size_t n, uint64_t total) {
      seen_.emplace_back(n, total);
      on_block(n, total);
    });
  }
  Status kur() override { return real_->kur(); }
  void yeniden_baslatilacak() override { real_->yeniden_baslatilacak(); }

 private:
  std::unique_ptr<Guncelleyici> real_;
  std::vector<std::pair<size_t, uint64_t>>& seen_;
};

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(sodium_init(), 0);
    key = MinisignKey::make(dir.path(), "imza");
    other = MinisignKey::make(dir.path(), "baska");
    ASSERT_TRUE(fs::exists(key.pub)) << "the minisign tool is needed";
    installation = dir.path() / "kurulum" / "lunvar";
    testing::make_installation(installation, kShell, "eski");
    before = testing::tree_listing(installation);
  }

  fs::path archive_file(const std::vector<TarEntry>& entries, const std::string& name = "a.tar.gz") {
    const fs::path p = dir.path() / name;
    testing::write_tar_gz(p, entries);
    return p;
  }
  std::vector<TarEntry> good_tree() { return testing::install_tree("lunvar-1.2.176", kShell, "yeni"); }
  Release signed_release(const std::vector<TarEntry>& entries,
                         const std::string& trusted = "version:1.2.176 platform:" + platform_anahtari()) {
    const fs::path p = archive_file(entries);
    return {testing::slurp(p), key.sign(p, trusted)};
  }

  // Serves `r`, runs a manual update task and returns its harness for inspection.
  std::unique_ptr<testing::TaskHarness> update(Release r) {
    blocks.clear();
    auto h = std::make_unique<testing::TaskHarness>();
    h->app.executable = installation / kShell;
    h->app.data_dir = dir.path() / "veri";
    h->core_running();
    h->set_health(json{{"version", "1.2.175"}, {"unlocked", false}});
    UpdateServer::Answer a = r.answer;
    if (a.body.empty()) a.body = r.archive;
    server.answer(r.url_path, a);
    const std::string url = r.manifest_url.empty() ? server.url(r.url_path) : r.manifest_url;
    server.answer("/indir/lunvar/latest.json",
                  {200, "application/json",
                   json{{"version", kNew},
                        {"notes", ""},
                        {"pub_date", "2026-12-15T10:00:00Z"},
                        {"platforms", {{platform_anahtari(), {{"url", url}, {"signature", r.signature}}}}}}
                       .dump()});
    const std::string pubkey = r.pubkey.empty() ? key.config() : r.pubkey;
    auto* hp = h.get();
    h->ortam.hazirla = [this, hp, pubkey](SurumKarsilastirici k, CikisOncesi c) {
      GuncelleyiciAyari ayar;
      ayar.ayarlar.endpoints = {server.url("/indir/lunvar/latest.json"), server.url("/indir/lunvar/latest.json")};
      ayar.ayarlar.pubkey = pubkey;
      ayar.ayarlar.platform = platform_anahtari();
      ayar.calisan_surum = hp->app.version;
      ayar.download_folder = *hp->app.data_dir / "guncelleme";
      ayar.own_executable = *hp->app.executable;
      ayar.karsilastir = std::move(k);
      ayar.cikis_oncesi = std::move(c);
      auto real = imzali_guncelleyici(std::move(ayar));
      if (!real) return real;
      return Result<std::unique_ptr<Guncelleyici>>(
          std::unique_ptr<Guncelleyici>(std::make_unique<BlockRecorder>(std::move(*real), blocks)));
    };
    h->run(true, Millis{100});
    return h;
  }

  std::vector<std::string> beside_installation() { return testing::names_beside(installation); }

  TempDir dir;
  UpdateServer server;
  // Blocks the facility handed to the task during the last update().
  std::vector<std::pair<size_t, uint64_t>> blocks;
  MinisignKey key, other;
  fs::path installation;
  std::map<std::string, std::string> before;
};

TEST_F(EndToEnd, AGoodReleaseIsInstalledAndTheShellRestarts) {
  auto h = update(signed_release(good_tree()));
  EXPECT_TRUE(h->logged("yeni sürüm bulundu: 1.2.176 — indiriliyor…"));
  EXPECT_TRUE(h->logged("güncelleme kuruldu (1.2.176).")) << ::testing::PrintToString(h->log());
  EXPECT_TRUE(h->app.restart_requested());
  EXPECT_EQ(testing::slurp(installation / "resources" / "surum.txt"), "yeni");
  EXPECT_EQ(h->stops.load(), 1);
  auto events = h->events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), (json{{"asama", "indiriliyor"}, {"surum", kNew}, {"yuzde", 0}}));
  EXPECT_EQ(events.back()["yuzde"], 100);
  // The download left no file behind.
  EXPECT_TRUE(fs::is_empty(dir.path() / "veri" / "guncelleme"));
}

// One "indiriliyor" event with 0 when the update is found, then exactly one per block the download hands
// over, each with the share received so far: however the facility cuts the archive into blocks.
TEST_F(EndToEnd, OneProgressEventPerBlockOfTheDownload) {
  auto tree = good_tree();
  std::string filler(2 * kIndirmeBlogu + kIndirmeBlogu / 3, '\0');  // incompressible: several blocks
  randombytes_buf(filler.data(), filler.size());
  tree.push_back({"lunvar-1.2.176/resources/model.bin", TarEntry::File, filler, 0644});
  const Release r = signed_release(tree);
  auto h = update(r);
  ASSERT_TRUE(h->logged("güncelleme kuruldu (1.2.176).")) << ::testing::PrintToString(h->log());
  ASSERT_GT(blocks.size(), 1u);
  std::vector<json> expected = {json{{"asama", "indiriliyor"}, {"surum", kNew}, {"yuzde", 0}}};
  uint64_t received = 0;
  for (const auto& [n, total] : blocks) {
    EXPECT_EQ(total, r.archive.size());
    received += n;
    expected.push_back(json{{"asama", "indiriliyor"}, {"surum", kNew}, {"yuzde", received * 100 / total}});
  }
  EXPECT_EQ(received, r.archive.size());
  EXPECT_EQ(h->events(), expected);
}

// Programs copied into a folder of the user's own (~/bin, ~/Downloads): the update is refused before a byte
// of it is fetched, with a line that says why, and every file stays.
TEST_F(EndToEnd, AFolderHoldingTheUsersFilesIsNeverReplaced) {
  testing::spit(installation / "tez.odt", "kullanıcının");
  const auto mine = testing::tree_listing(installation);
  auto h = update(signed_release(good_tree()));
  EXPECT_TRUE(h->logged("güncelleme kurulamadı: " + installation.string() +
                        " holds files that are not Morvena Lunvar's (tez.odt); the update is refused"))
      << ::testing::PrintToString(h->log());
  ASSERT_FALSE(h->events().empty());
  EXPECT_EQ(h->events().back(), (json{{"asama", "hata"}, {"surum", kNew}}));
  EXPECT_TRUE(blocks.empty());
  EXPECT_EQ(testing::tree_listing(installation), mine);
  EXPECT_TRUE(beside_installation().empty());
  EXPECT_FALSE(h->app.restart_requested());
}

// A version that was rolled back because it did not start is not installed again; a greater one would be.
TEST_F(EndToEnd, ARolledBackVersionIsNotInstalledAgain) {
  ASSERT_TRUE(geri_alinan_surumu_kaydet(dir.path() / "veri" / "guncelleme", kNew).ok());
  auto h = update(signed_release(good_tree()));
  EXPECT_FALSE(h->logged("yeni sürüm bulundu: 1.2.176 — indiriliyor…")) << ::testing::PrintToString(h->log());
  EXPECT_TRUE(blocks.empty());
  EXPECT_EQ(testing::tree_listing(installation), before);
  EXPECT_FALSE(h->app.restart_requested());
}

TEST_F(EndToEnd, RefusalTable) {
  const Release good = signed_release(good_tree());
  auto with = [&](std::function<void(Release&)> change) {
    Release r = good;
    change(r);
    return r;
  };
  auto tree_plus = [&](std::vector<TarEntry> extra) {
    auto t = good_tree();
    t.insert(t.end(), extra.begin(), extra.end());
    return signed_release(t);
  };
  // The other key's bytes under our key's id.
  auto wrong_key = [&] {
    std::string ours = testing::slurp(key.pub), theirs = testing::slurp(other.pub);
    auto key_line = [](const std::string& f) { return f.substr(f.find('\n') + 1, 56); };
    std::string raw_ours(64, '\0'), raw_theirs(64, '\0');
    size_t lo = 0, lt = 0;
    const std::string a = key_line(ours), b = key_line(theirs);
    sodium_base642bin(reinterpret_cast<unsigned char*>(raw_ours.data()), 64, a.data(), a.size(), nullptr, &lo, nullptr, sodium_base64_VARIANT_ORIGINAL);
    sodium_base642bin(reinterpret_cast<unsigned char*>(raw_theirs.data()), 64, b.data(), b.size(), nullptr, &lt, nullptr, sodium_base64_VARIANT_ORIGINAL);
    std::string mixed = raw_ours.substr(0, 10) + raw_theirs.substr(10, 32);
    return testing::b64(ours.substr(0, ours.find('\n') + 1) + testing::b64(mixed) + "\n");
  };
  auto edit_sig = [](const std::string& sig_b64, const std::string& from, const std::string& to) {
    std::string text(sig_b64.size(), '\0');
    size_t len = 0;
    sodium_base642bin(reinterpret_cast<unsigned char*>(text.data()), text.size(), sig_b64.data(), sig_b64.size(),
                      nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL);
    text.resize(len);
    text.replace(text.find(from), from.size(), to);
    return testing::b64(text);
  };
  const fs::path good_file = archive_file(good_tree(), "legacy.tar.gz");

  struct Row {
    const char* name;
    Release release;
    const char* error;
    bool check_failure = false;  // refused with the manifest: logged, no event
  } rows[] = {
      {"tampered archive", with([](Release& r) { r.archive[r.archive.size() / 2] ^= 1; }), "does not match its contents"},
      {"truncated download", with([](Release& r) { r.answer.send_only = static_cast<long long>(r.archive.size() / 2); }),
       "partial"},
      {"wrong key", with([&](Release& r) { r.pubkey = wrong_key(); }), "does not match its contents"},
      {"key id mismatch", with([&](Release& r) { r.signature = other.sign(good_file, "version:1.2.176 platform:" + platform_anahtari()); }),
       "key id mismatch"},
      {"legacy signature", with([&](Release& r) { r.signature = key.sign(good_file, "version:1.2.176", true); }),
       "legacy"},
      {"bad global signature",
       with([&](Release& r) { r.signature = edit_sig(r.signature, "version:1.2.176", "version:1.2.176 "); }),
       "bad global signature"},
      {"trusted comment with another version", signed_release(good_tree(), "version:1.2.175 platform:" + platform_anahtari()),
       "not for 1.2.176"},
      {"the same version's archive for another platform", signed_release(good_tree(), "version:1.2.176 platform:plan9-mips"),
       "for platform \"plan9-mips\""},
      {"trusted comment without a platform", signed_release(good_tree(), "version:1.2.176"), "for platform \"\""},
      {"HTML page with status 200", with([](Release& r) {
         r.answer = {200, "text/html", "<html><body>Bakımdayız</body></html>"};
       }), "web page"},
      {"body longer than declared", with([](Release& r) {
         r.answer.body = r.archive + std::string(4096, 'x');
         r.answer.declared = static_cast<long long>(r.archive.size()) - 100;
       }), "signature"},
      {"manifest with an http address", with([](Release& r) { r.manifest_url = "http://indir.example/a.tar.gz"; }),
       "not https", true},
      {"archive with ../", tree_plus({{"lunvar-1.2.176/../kacak", TarEntry::File, "x"}}), "unsafe path"},
      {"absolute path", tree_plus({{"/tmp/lunvar-refusal-kacak", TarEntry::File, "x"}}), "unsafe path"},
      {"symlink escaping the staging folder", tree_plus({{"lunvar-1.2.176/dis", TarEntry::Symlink, "../../x"}}),
       "leaves its folder"},
      {"two top folders", tree_plus({{"ikinci", TarEntry::Dir, "", 0755}}), "more than one top folder"},
      {"missing core", [&] {
         auto t = good_tree();
         std::erase_if(t, [](const TarEntry& e) { return e.path.ends_with("mrv-kasa-core"); });
         return signed_release(t);
       }(), "has no program mrv-kasa-core"},
      {"missing entry program", [&] {
         auto t = good_tree();
         std::erase_if(t, [](const TarEntry& e) { return e.path == std::string("lunvar-1.2.176/") + kShell; });
         return signed_release(t);
       }(), "has no program morvena-lunvar"},
  };
  for (const auto& r : rows) {
    auto h = update(r.release);
    const auto log = h->log();
    const std::string prefix = r.check_failure ? "[lunvar] güncelleme kontrolü başarısız: " : "[lunvar] güncelleme kurulamadı: ";
    bool found = false;
    for (const auto& line : log) {
      if (line.starts_with(prefix) && line.find(r.error) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << r.name << ": " << ::testing::PrintToString(log);
    if (r.check_failure) {
      EXPECT_TRUE(h->events().empty()) << r.name;
    } else {
      ASSERT_FALSE(h->events().empty()) << r.name;
      EXPECT_EQ(h->events().back(), (json{{"asama", "hata"}, {"surum", kNew}})) << r.name;
    }
    EXPECT_FALSE(h->app.restart_requested()) << r.name;
    EXPECT_EQ(testing::tree_listing(installation), before) << r.name << ": nothing installed";
    EXPECT_TRUE(beside_installation().empty()) << r.name << ": no staging left";
    {
      std::lock_guard lock(core_process().mu);
      EXPECT_TRUE(core_process().handle != nullptr) << r.name << ": the core runs afterwards";
    }
    EXPECT_EQ(h->stops.load(), 0) << r.name << ": the cores are not stopped for a refused update";
  }
  EXPECT_FALSE(fs::exists("/tmp/lunvar-refusal-kacak"));
}

}  // namespace
}  // namespace lunvar
