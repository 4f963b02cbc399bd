#include "backend/cocoa/web_stores.h"

#include <sodium.h>

#include <array>

#include "backend/cocoa/cocoa_app.h"

namespace lunvar::cocoa {

namespace {
// The store's name: the first 16 bytes of the path's BLAKE2b hash, marked as a name-based UUID (version 8,
// RFC 9562 variant), so the same folder gives the same store at every start.
NSUUID* store_id(const std::string& data_dir) {
  std::array<unsigned char, 16> bytes{};
  crypto_generichash(bytes.data(), bytes.size(), reinterpret_cast<const unsigned char*>(data_dir.data()),
                     data_dir.size(), nullptr, 0);
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x80);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  return [[NSUUID alloc] initWithUUIDBytes:bytes.data()];
}
}  // namespace

WKWebsiteDataStore* WebStores::store_for(const std::string& data_dir) {
  if (data_dir.empty()) return [WKWebsiteDataStore defaultDataStore];
  if (auto it = stores_.find(data_dir); it != stores_.end()) return it->second;
  WKWebsiteDataStore* store = nil;
  if (@available(macOS 14.0, *)) {
    store = [WKWebsiteDataStore dataStoreForIdentifier:store_id(data_dir)];
  } else {
    store = [WKWebsiteDataStore defaultDataStore];
  }
  stores_[data_dir] = store;
  app_.observe("data-store", {{"dir", data_dir}});
  return store;
}

}  // namespace lunvar::cocoa
