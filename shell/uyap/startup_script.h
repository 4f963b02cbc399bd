#pragma once
// The start-up scripts of the UYAP window. The reader runs in a script world of its own after a configuration
// global that tells it the portal origins it may act in and whether the observer is on; the page-world part
// (and the observer, when switched on) runs in the page's world. No script holds the window token or the
// core's address: the reader's calls go to the shell, which makes them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lunvar {

// `text` as a JSON string literal that is also safe wherever a script may end up inside HTML: besides the
// JSON escapes, "<", ">", "/" and U+2028/U+2029 are written as \uXXXX, so the literal can never close a
// <script> element, open a comment or break a line for an older JavaScript parser. Same string value.
// Text that is not valid UTF-8 cannot be encoded: the result is then an error.
std::optional<std::string> betik_dizgesi(std::string_view text);

// "window.__MRV_UYAP_CFG__={kokenler:[<origin literal>,...],gozlem:<true|false>};\n": the portal origins the
// reader may act in (an origin that cannot be encoded is left out) and whether it relays the observer's
// records.
std::string yapilandirma_satiri(const std::vector<std::string>& kokenler, bool gozlem = false);

// Whether a value of MRV_GOZLEM (absent: nullopt) switches the observer on: exactly "1".
bool gozlem_acik(const std::optional<std::string>& gozlem);

// The page-world script for a value of MRV_GOZLEM: the observer, a newline and the page-world part when the
// observer is on, else the page-world part alone. It holds no token and no core address.
std::string sayfa_betigi(const std::optional<std::string>& gozlem);

struct UyapBetikleri {
  std::string sayfa;  // for the page's own world: sayfa_betigi()
  std::string dunya;  // for the reader's world of its own: the configuration line and the reader
};

// Both start-up scripts for the portal origins and the environment (MRV_GOZLEM is read on every call).
UyapBetikleri uyap_baslangic_betikleri(const std::vector<std::string>& kokenler);

}  // namespace lunvar
