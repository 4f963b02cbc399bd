/*
 * Replaces the running process with its own program, using arguments read from the system.
 */
#include "backend/fake/fake_restart.h"
#include "runtime/errno_text.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "runtime/restart_fallback.h"

namespace lunvar::fake {

std::vector<std::string> kendi_argumanlari() {
  std::vector<std::string> args;
#ifdef __linux__
  // The kernel separates the arguments with NUL bytes, so an empty argument or one with spaces
  // survives the split.
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string arg;
  while (std::getline(in, arg, '\0')) args.push_back(arg);
#endif
  return args;
}

std::vector<std::string> kendini_yeniden_calistir(const std::filesystem::path& program, std::vector<std::string> args) {
  if (args.empty()) args.push_back(program.string());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // The pointers lead into the strings of args, which must stay unchanged until the last attempt.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return exec_with_fallback([&] {
    (void)std::fflush(nullptr);
    ::execv(program.c_str(), argv.data());
    // Reached only when execv failed, as a successful call does not return.
    std::string error = errno_text(errno);
    (void)std::fprintf(stderr, "[lunvar] yeniden başlatılamadı: %s\n", error.c_str());
    return error;
  });
}

}  // namespace lunvar::fake
