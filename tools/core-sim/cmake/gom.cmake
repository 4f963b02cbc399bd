# Writes a C++ source that holds the file GIRDI as one string, so the binary carries its own portal page.
# AD names the function that returns it (default portal_sayfasi).
if(NOT AD)
  set(AD portal_sayfasi)
endif()
file(READ "${GIRDI}" ICERIK HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," BAYTLAR "${ICERIK}")
file(WRITE "${CIKTI}"
  "// Generated from ${GIRDI}; edit that file instead.\n"
  "#include <string_view>\n"
  "namespace core_sim {\n"
  "static const char kSayfa_${AD}[] = {${BAYTLAR} 0};\n"
  "std::string_view ${AD}() { return {kSayfa_${AD}, sizeof(kSayfa_${AD}) - 1}; }\n"
  "}\n")
