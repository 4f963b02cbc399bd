#include "portal.h"

#include <string>

namespace core_sim {

void portal_kur(httplib::Server& sunucu) {
  sunucu.new_task_queue = [] { return new httplib::ThreadPool(4); };
  const auto sayfa = [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(portal_sayfasi()), "text/html; charset=utf-8");
  };
  sunucu.Get("/", sayfa);
  sunucu.Get("/index.html", sayfa);
  sunucu.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    res.set_content("<!doctype html><title>Bulunamadı</title><p>Sayfa bulunamadı.</p>",
                    "text/html; charset=utf-8");
  });
}

}  // namespace core_sim
