// Which addresses the UYAP window accepts.
#include <gtest/gtest.h>

#include <string>

#include "config/deployment.h"
#include "uyap/portal_address.h"

namespace lunvar {
namespace {

struct AddressCase {
  std::string address;
  bool valid;
};

const AddressCase kAddresses[] = {
    {"https://avukat.example.gov.tr/", true},
    {"https://avukat.example.gov.tr", true},
    {"http://127.0.0.1:8799/portal/index.html?x=1#top", true},
    {"HTTPS://Avukat.Example/", true},
    {"https://[::1]:8443/", true},
    {"https://kullanici@portal.example/giris", true},
    {"https://portal.example:/", true},
    {"https://portal.example:65535/", true},
    {"https://portal.örnek.tr/", true},
    {"", false},
    {"/giris", false},
    {"portal.example/giris", false},
    {"https://", false},
    {"https:///yol", false},
    {"https:portal.example", false},
    {"https://:443/", false},
    {"https://portal.example:65536/", false},
    {"https://portal.example:8a/", false},
    {"https://[::1/", false},
    {"https://port al.example/", false},
    {" https://portal.example/", false},
    {"https://portal.example/\n", false},
    {"javascript:alert(1)", false},
    {"file:///etc/passwd", false},
    {"data:text/html,<b>x</b>", false},
    {"about:blank", false},
    {"ftp://portal.example/", false},
    {"https://a<b>.example/", false},
};

TEST(UyapAddress, AcceptsOnlyAbsoluteWebAddressesWithAHost) {
  for (const auto& c : kAddresses) EXPECT_EQ(uyap_adresi_gecerli(c.address), c.valid) << "'" << c.address << "'";
}

TEST(UyapAddress, DefaultPortalAddressIsValid) {
  EXPECT_TRUE(uyap_adresi_gecerli(deployment::kPortalAddress));
}

}  // namespace
}  // namespace lunvar
