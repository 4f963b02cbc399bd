# Writes a C++ source that holds the file GIRDI as one string, so the binary carries its own portal page.
file(READ "${GIRDI}" ICERIK HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," BAYTLAR "${ICERIK}")
file(WRITE "${CIKTI}"
  "// Generated from ${GIRDI}; edit that file instead.\n"
  "#include <string_view>\n"
  "namespace core_sim {\n"
  "static const char kSayfa[] = {${BAYTLAR} 0};\n"
  "std::string_view portal_sayfasi() { return {kSayfa, sizeof(kSayfa) - 1}; }\n"
  "}\n")
