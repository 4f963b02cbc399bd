// Which addresses the updater may fetch from. Built twice, like the transport tests: with this platform's
// URL parser in update_tests and with the macOS twin's in curl_twin_tests.
#include <gtest/gtest.h>

#include "update/address_policy.h"

namespace lunvar {
namespace {

TEST(UpdateAddressPolicy, HttpsAnywherePlainHttpOnlyOnALiteralLoopbackAddress) {
  for (const char* ok : {"https://indir.example/x", "http://127.0.0.1:8080/x", "http://127.1.2.3/x",
                         "http://[::1]:80/x", "http://[0::1]:80/x", "http://[0:0:0:0:0:0:0:1]/x",
                         "HTTPS://indir.example/x"}) {
    EXPECT_TRUE(guncelleme_adresi_kabul(ok)) << ok;
  }
  for (const char* bad : {"http://indir.example/x", "http://10.0.0.1/x", "http://[::2]/x", "ftp://127.0.0.1/x",
                          "file:///etc/passwd", "", "https://", "http://127.0.0.1.example.com/x",
                          "HTTP://indir.example/x", "http://user@127.0.0.1@indir.example/x",
                          // a name is resolved by whatever the system is told: not trusted as loopback
                          "http://localhost:9/x", "http://LOCALHOST/x", "http://localhost./x"}) {
    EXPECT_FALSE(guncelleme_adresi_kabul(bad)) << bad;
  }
}

}  // namespace
}  // namespace lunvar
