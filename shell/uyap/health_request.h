#pragma once
// What the UYAP watcher takes from one health reply of the core.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace lunvar {

struct UyapIstegi {
  std::string pair_token;  // "" when missing or not a string
  bool pencere_one = false;  // only the boolean true counts
  bool open_request = false;  // only the boolean true counts
  std::string token;  // window token; "" when missing or not a string
  std::optional<std::string> url;  // set only when `url` is a string (possibly empty)
};

// The reply's requests, or nullopt when the reply has no `uyap` key (then nothing of it is acted on, not
// even `pencere_one`). A `uyap` value that is not an object reads like an empty object.
std::optional<UyapIstegi> uyap_istegi_oku(const nlohmann::json& health);

}  // namespace lunvar
