#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lunvar {

struct TrayItem {
  std::string id;
  std::string label;
};

struct TraySpec {
  std::vector<uint8_t> icon_rgba;  // width * height * 4 bytes
  int icon_width = 0;
  int icon_height = 0;
  std::string tooltip;
  std::vector<TrayItem> items;
  std::function<void(const std::string& id)> on_item;  // runs on the main thread
};

}  // namespace lunvar
