/*
 * Hands the whole exchange to one kernel call per platform, so there is no half-done state to
 * repair, and returns the system's error text when the call fails.
 */
#include "update/swap.h"
#include "runtime/errno_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__APPLE__)
#include <stdio.h>  // renamex_np, RENAME_SWAP
#elif defined(__linux__)
#include <fcntl.h>
#include <linux/fs.h>  // RENAME_EXCHANGE
#endif

namespace lunvar {

Status agaclari_degistir(const std::filesystem::path& a, const std::filesystem::path& b) {
#if defined(__APPLE__)
  if (::renamex_np(a.c_str(), b.c_str(), RENAME_SWAP) != 0) {
    return err(std::string("could not swap the installation: ") + errno_text(errno));
  }
  return {};
#elif defined(__linux__)
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) {
    return err(std::string("could not swap the installation: ") + errno_text(errno));
  }
  return {};
#else
  (void)a;
  (void)b;
  // Two plain renames are no substitute: between them one path would name nothing.
  return err("this system cannot swap folders atomically");
#endif
}

}  // namespace lunvar
