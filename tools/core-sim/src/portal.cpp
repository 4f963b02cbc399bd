/*
 * Serves the demo portal: compiled-in pages and scripts, small PDFs built on request, and library
 * files read from disk. portal_kur registers the routes and must run before the server starts
 * listening. A library address passes through kutuphane_dosyasi, which maps it to a file inside
 * one of the known folders or to nothing. portal_kutuphanesi_var uses the same lookup, so it
 * agrees with the route on which paths resolve.
 */
#include "portal.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace core_sim {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHtml = "text/html; charset=utf-8";

// Where the demo finds the grid library: MRV_SIM_PORTAL_LIB, else the project's npm packages.
fs::path kutuphane_kok() {
  // A variable that is set but empty counts as unset.
  if (const char* yol = std::getenv("MRV_SIM_PORTAL_LIB"); yol && *yol) return yol;  // NOLINT(concurrency-mt-unsafe): nothing in this program changes its environment
  return CORE_SIM_PORTAL_LIB;
}

struct Kutuphane {
  std::string_view onek;  // address prefix
  std::string_view klasor;  // folder under the npm packages
};
constexpr Kutuphane kKutuphaneler[] = {
    {"/lib/jquery/", "jquery/dist"},
    {"/lib/dx/", "devextreme-dist"},
};

// Extensions are compared exactly, so ".JS" falls through to the generic binary type.
std::string_view icerik_turu(const fs::path& yol) {
  const auto uzanti = yol.extension().string();
  if (uzanti == ".js") return "text/javascript; charset=utf-8";
  if (uzanti == ".css") return "text/css; charset=utf-8";
  if (uzanti == ".woff2") return "font/woff2";
  if (uzanti == ".woff") return "font/woff";
  if (uzanti == ".ttf") return "font/ttf";
  if (uzanti == ".svg") return "image/svg+xml";
  return "application/octet-stream";
}

// The file an address names inside a library folder; nothing for a path that would leave the folder.
std::optional<fs::path> kutuphane_dosyasi(const std::string& adres) {
  for (const auto& k : kKutuphaneler) {
    if (!adres.starts_with(k.onek)) continue;
    const std::string kalan = adres.substr(k.onek.size());
    // The test is for the text "..", so a name such as "a..b" is refused too.
    if (kalan.empty() || kalan.find("..") != std::string::npos || kalan.find('\\') != std::string::npos) return {};
    std::error_code hata;
    // Both paths are made canonical before they are compared. A symbolic link that leads out of
    // the folder, or a rest starting with "/", which replaces `klasor` when joined, then shows up
    // as a relative path beginning with "..".
    const fs::path klasor = fs::weakly_canonical(kutuphane_kok() / k.klasor, hata);
    if (hata) return {};
    const fs::path dosya = fs::weakly_canonical(klasor / kalan, hata);
    if (hata) return {};
    const auto goreli = dosya.lexically_relative(klasor);
    if (goreli.empty() || goreli.begin()->string() == "..") return {};
    // An address naming a directory ends here, as only regular files are served.
    if (!fs::is_regular_file(dosya, hata)) return {};
    return dosya;
  }
  return {};
}

// The documents of the demo's detail window, by the id its tree leaves carry.
struct DemoBelge {
  std::string_view id;
  std::string_view baslik;
};
constexpr DemoBelge kDemoBelgeler[] = {
    {"dilekce-1", "Dava Dilekcesi 03.02.2025"},
    {"dilekce-2", "Cevap Dilekcesi 17.02.2025"},
    {"tutanak-1", "Durusma Tutanagi 12.03.2025"},
    {"karar-1", "Ara Karar 12.03.2025"},
};

}  // namespace

// A one-page PDF with the document's title, small enough to read at a glance in the vault.
std::string demo_belgesi(std::string_view id) {
  for (const auto& b : kDemoBelgeler) {
    if (b.id != id) continue;
    // The title goes into a PDF string between parentheses without escaping, so titles in the
    // table must hold no parentheses or backslashes. They are kept to ASCII letters, which the
    // plain Helvetica font can show.
    const std::string akis = "BT /F1 18 Tf 72 720 Td (" + std::string(b.baslik) + " - cevrimdisi demo) Tj ET";
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> yerler;
    const auto nesne = [&](const std::string& govde) {
      // The offset is taken before the object is written, and the object's number is the count of
      // offsets so far. The calls below must keep their order, since references such as "4 0 R"
      // have the numbers written in.
      yerler.push_back(pdf.size());
      pdf += std::to_string(yerler.size()) + " 0 obj\n" + govde + "\nendobj\n";
    };
    nesne("<< /Type /Catalog /Pages 2 0 R >>");
    nesne("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    nesne("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
          "/Resources << /Font << /F1 5 0 R >> >> >>");
    // /Length counts the bytes of `akis` alone, without the line breaks around it.
    nesne("<< /Length " + std::to_string(akis.size()) + " >>\nstream\n" + akis + "\nendstream");
    nesne("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const std::size_t xref = pdf.size();
    // The table has one entry more than there are objects, because entry 0 is the head of the free
    // list: five objects give "0 6".
    pdf += "xref\n0 " + std::to_string(yerler.size() + 1) + "\n0000000000 65535 f \n";
    for (const auto yer : yerler) {
      // A cross-reference entry must be exactly 20 bytes: ten digits, a space, five digits, a
      // space, "n", a space and the line break. With the closing zero that takes 21 of the 24.
      char satir[24];
      (void)std::snprintf(satir, sizeof satir, "%010zu 00000 n \n", yer);
      pdf += satir;
    }
    pdf += "trailer\n<< /Size " + std::to_string(yerler.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
  }
  return {};
}

bool portal_kutuphanesi_var() {
  return kutuphane_dosyasi("/lib/dx/js/dx.all.js").has_value() &&
         kutuphane_dosyasi("/lib/jquery/jquery.min.js").has_value();
}

void portal_kur(httplib::Server& sunucu) {
  // The server calls this when it starts listening and owns the pool it gets.
  sunucu.new_task_queue = [] { return new httplib::ThreadPool(4); };
  const auto sayfa = [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(portal_sayfasi()), std::string(kHtml));
  };
  sunucu.Get("/", sayfa);
  sunucu.Get("/index.html", sayfa);
  sunucu.Get("/dosya-sorgulama.html", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(sorgu_sayfasi()), std::string(kHtml));
  });
  sunucu.Get("/dosya-sorgulama.js", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(sorgu_betigi()), "text/javascript; charset=utf-8");
  });
  sunucu.Get("/sorgu-ekrani.html", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(sorgu_ekrani_sayfasi()), std::string(kHtml));
  });
  sunucu.Get("/sorgu-ekrani.js", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(sorgu_ekrani_betigi()), "text/javascript; charset=utf-8");
  });
  sunucu.Get("/belge", [](const httplib::Request& req, httplib::Response& res) {
    std::string belge = demo_belgesi(req.get_param_value("id"));
    if (belge.empty()) {
      res.status = 404;
      res.set_content("yok", "text/plain; charset=utf-8");
      return;
    }
    // Only an id found in the document table reaches this line, so the file name cannot carry
    // quotes or line breaks from the request.
    res.set_header("Content-Disposition", "inline; filename=\"" + req.get_param_value("id") + ".pdf\"");
    res.set_content(belge, "application/pdf");
  });
  sunucu.Get(R"(/lib/.*)", [](const httplib::Request& req, httplib::Response& res) {
    const auto dosya = kutuphane_dosyasi(req.path);
    std::ifstream girdi;
    if (dosya) girdi.open(*dosya, std::ios::binary);
    if (!dosya || !girdi.is_open()) {
      res.status = 404;
      res.set_content("yok", "text/plain; charset=utf-8");
      return;
    }
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    std::string govde((std::istreambuf_iterator<char>(girdi)), std::istreambuf_iterator<char>());
    res.set_header("Cache-Control", "max-age=3600");
    res.set_content(govde, std::string(icerik_turu(*dosya)));
  });
  sunucu.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    res.set_content("<!doctype html><title>Bulunamadı</title><p>Sayfa bulunamadı.</p>", std::string(kHtml));
  });
}

}  // namespace core_sim
