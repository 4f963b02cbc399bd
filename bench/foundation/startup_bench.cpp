// Start-up costs of the foundation: a second-instance start from process start to exit, and one log line.
//   build/bench/startup_bench [--runs N]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/instance_lock.h"
#include "paths/gunluk.h"
#include "process/run_tool.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void report(const char* what, std::vector<double> v, const char* unit) {
  std::sort(v.begin(), v.end());
  std::printf("%-44s median %8.3f %s   p90 %8.3f %s   min %8.3f %s   (n=%zu)\n", what, median(v), unit,
              v[v.size() * 9 / 10], unit, v.front(), unit, v.size());
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 50;
  if (argc == 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));

  // Hold the lock the way a running shell does, then time complete second starts.
  if (!lunvar::kilidi_al()) {
    std::fprintf(stderr, "port 8891 is taken; stop the running shell first\n");
    return 1;
  }
  std::vector<double> starts;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    auto out = lunvar::run_tool(LUNVAR_SHELL_PATH, {"--profil", "bench"});
    const auto t1 = Clock::now();
    if (!out || out->code != 0) {
      std::fprintf(stderr, "second start did not exit 0\n");
      return 1;
    }
    starts.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  report("second-instance start, process start to exit", starts, "ms");

  // One log line, with standard error sent to /dev/null so the terminal does not dominate.
  const auto dir = std::filesystem::temp_directory_path() / ("lunvar-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  lunvar::gunluk_yolu_kur(dir / "kabuk.log");
  const int saved = ::dup(STDERR_FILENO);
  const int null_fd = ::open("/dev/null", O_WRONLY);
  ::dup2(null_fd, STDERR_FILENO);
  std::vector<double> lines;
  const int batches = 20;
  const int per_batch = 500;
  for (int b = 0; b < batches; ++b) {
    const auto t0 = Clock::now();
    for (int i = 0; i < per_batch; ++i) lunvar::gunluk("[lunvar] ölçüm satırı " + std::to_string(i));
    const auto t1 = Clock::now();
    lines.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / per_batch);
  }
  ::dup2(saved, STDERR_FILENO);
  report("one gunluk line (stderr + file append)", lines, "us");
  std::filesystem::remove_all(dir);
  return 0;
}
