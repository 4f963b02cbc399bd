#pragma once
// The start-up script of the UYAP window: a configuration global that tells the page scripts where the core
// listens and which window token to present, followed by the page script(s).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lunvar {

// `text` as a JSON string literal that is also safe wherever a script may end up inside HTML: besides the
// JSON escapes, "<", ">", "/" and U+2028/U+2029 are written as \uXXXX, so the literal can never close a
// <script> element, open a comment or break a line for an older JavaScript parser. Same string value.
// Text that is not valid UTF-8 cannot be encoded: the result is then an error.
std::optional<std::string> betik_dizgesi(std::string_view text);

// "window.__MRV_UYAP_CFG__={agent:'http://127.0.0.1:<port>',token:<token literal>};\n"; a token that cannot
// be encoded is written as "".
std::string yapilandirma_satiri(uint16_t port, std::string_view token);

// The page script for a value of MRV_GOZLEM (absent: nullopt): the observer, a newline and the reader when
// it is exactly "1", else the reader alone.
std::string sayfa_betigi(const std::optional<std::string>& gozlem);

// The whole start-up script for the current agent port and environment (MRV_GOZLEM is read on every call).
std::string uyap_baslangic_betigi(std::string_view token);

}  // namespace lunvar
