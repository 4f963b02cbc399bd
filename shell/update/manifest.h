#pragma once
// The release manifest `latest.json`: one object with `version`, `notes`, `pub_date` and, per platform,
// the archive's address and its minisign signature.
#include <string>
#include <string_view>

#include "runtime/result.h"
#include "update/semver.h"

namespace lunvar {

struct Manifest {
  std::string version;    // as written (a leading "v" allowed)
  Surum surum;
  std::string notes;
  std::string pub_date;
  std::string url;        // this platform's archive
  std::string signature;  // Base64 of a minisign signature file
};

// Refuses anything that is not a usable manifest for `platform`, with a text saying why.
Result<Manifest> manifest_coz(std::string_view body, const std::string& platform);

}  // namespace lunvar
