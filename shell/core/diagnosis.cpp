#include "core/diagnosis.h"

#include "core/agent_port.h"

namespace lunvar {

nlohmann::json cekirdek_tani(AppHandle&) {
  return {{"platform", "linux"}, {"port", agent_port()}, {"not", ""}, {"gunluk_yolu", ""},
          {"gunluk", nlohmann::json::array()}};
}

}  // namespace lunvar
