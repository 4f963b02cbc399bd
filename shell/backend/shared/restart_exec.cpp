/*
 * Reads back the process's own argument list and replaces the running program through execv, which
 * keeps the process id. Failures are logged here.
 */
#include "backend/shared/restart_exec.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#ifdef __APPLE__
#include <crt_externs.h>
#else
#include <fstream>
#include <iterator>
#endif

#include "paths/gunluk.h"
#include "runtime/errno_text.h"
#include "runtime/restart_fallback.h"

namespace lunvar::backend {

namespace {
constexpr const char* kFailed = "[lunvar] yeniden başlatılamadı: ";
}

std::vector<std::string> own_arguments() {
  std::vector<std::string> args;
#ifdef __APPLE__
  // The C runtime keeps the program's arguments; macOS has no process folder to read them from.
  char** argv = *_NSGetArgv();
  const int argc = *_NSGetArgc();
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) args.emplace_back(argv[i]);
#else
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = 0;
  // Each argument ends with a NUL, so "a\0\0b\0" gives "a", "" and "b". An unreadable file leaves
  // raw empty and the list too.
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\0') continue;
    args.emplace_back(raw.substr(start, i - start));
    start = i + 1;
  }
#endif
  return args;
}

void exec_again(const Result<std::filesystem::path>& exe, std::vector<std::string> args) {
  if (!exe) {
    gunluk(kFailed + exe.error());
    return;
  }
  if (args.empty()) args.push_back(exe->string());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // These pointers lead into the strings of args, which must stay unchanged until execv has run.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  exec_with_fallback([&] {
    (void)std::fflush(nullptr);
    ::execv(exe->c_str(), argv.data());
    // Reached only when execv failed; errno is read first, before logging can overwrite it.
    std::string error = errno_text(errno);
    gunluk(kFailed + error);
    return error;
  });
}

}  // namespace lunvar::backend
