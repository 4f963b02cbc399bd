// Start-up costs of the foundation: a second-instance start from process start to exit, against the least a
// second start could do (a C program that connects to the lock port and exits), timed in turns in one run;
// the libraries a second start maps; and one log line.
//   build/bench/startup_bench [--runs N]      (bench/foundation/second_start.sh runs it on a private network)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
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

  // Hold the lock the way a running shell does, then time complete second starts and the baseline in turns,
  // so both see the same machine.
  if (!lunvar::kilidi_al()) {
    std::fprintf(stderr, "port 8891 is taken; stop the running shell first\n");
    return 1;
  }
  auto timed = [](const char* program, const std::vector<std::string>& args, std::vector<double>& into) {
    const auto t0 = Clock::now();
    auto out = lunvar::run_tool(program, args);
    const auto t1 = Clock::now();
    if (!out || out->code != 0) {
      std::fprintf(stderr, "%s did not exit 0\n", program);
      return false;
    }
    into.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    return true;
  };
  std::vector<double> starts, baseline;
  for (int i = 0; i < runs; ++i) {
    if (!timed(LUNVAR_LOCK_CONNECT_PATH, {}, baseline)) return 1;
    if (!timed(LUNVAR_SHELL_PATH, {"--profil", "bench"}, starts)) return 1;
  }
  report("baseline: C program connecting to the lock port", baseline, "ms");
  report("second-instance start, process start to exit", starts, "ms");
  const double ratio = median(starts) / median(baseline);
  std::printf("%-44s %.2f x the baseline (goal: at most 20 ms and 3 x)   %s\n", "second start, median", ratio,
              median(starts) <= 20 && ratio <= 3 ? "met" : "NOT met");

  // Which shared libraries the dynamic loader maps for a second start.
  ::setenv("LD_DEBUG", "files", 1);
  auto traced = lunvar::run_tool(LUNVAR_SHELL_PATH, {"--profil", "bench"});
  ::unsetenv("LD_DEBUG");
  if (traced) {
    std::set<std::string> libs;
    std::istringstream lines(traced->err);
    for (std::string line; std::getline(lines, line);) {
      const size_t at = line.find("file=");
      const size_t end = line.find(" [", at);
      if (at != std::string::npos && end != std::string::npos && line.find("needed by") != std::string::npos)
        libs.insert(line.substr(at + 5, end - at - 5));
    }
    std::string list;
    for (const auto& l : libs) list += (list.empty() ? "" : ", ") + l;
    std::printf("%-44s %zu: %s\n", "libraries mapped by a second start", libs.size(), list.c_str());
  }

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
