#pragma once
// Exchanges two folders on the same file system in one step: afterwards each path names the other's tree,
// and at no moment does either path name nothing.
#include <filesystem>

#include "runtime/result.h"

namespace lunvar {

Status agaclari_degistir(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace lunvar
