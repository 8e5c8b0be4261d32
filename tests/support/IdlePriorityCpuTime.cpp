#include "tests/support/IdlePriorityCpuTime.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testsupport {

namespace {

// Fields of a thread's stat line, counted from its state (the third field): the name before
// it is in brackets and may hold blanks.
constexpr int kUserTime = 11;
constexpr int kSystemTime = 12;
constexpr int kPolicy = 38;

// Empty when the thread has ended: reading an ended thread's files fails, and the C++ streams
// would throw for that.
std::string contents(const std::string& path) {
  std::string text;
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return text;
  char buffer[1024];
  ssize_t count = 0;
  while ((count = read(file, buffer, sizeof buffer)) > 0) text.append(buffer, size_t(count));
  close(file);
  return count < 0 ? std::string() : text;
}

// The numbers of a stat line from its state on; the state itself counts as 0.
long long statField(const std::string& line, size_t fieldsStart, int index) {
  const char* at = line.c_str() + fieldsStart;
  for (int i = 0; i < index && *at != '\0'; ++i) {
    while (*at == ' ') ++at;
    while (*at != ' ' && *at != '\0') ++at;
  }
  return std::strtoll(at, nullptr, 10);
}

// In nanoseconds where the kernel keeps scheduler statistics; else in clock ticks, whose
// 10 ms a starved thread may take seconds to fill.
long long cpuTimeOf(const std::string& task, const std::string& stat, size_t fieldsStart) {
  const std::string schedStat = contents(task + "/schedstat");
  if (!schedStat.empty()) return std::strtoll(schedStat.c_str(), nullptr, 10);
  const long long ticks =
      statField(stat, fieldsStart, kUserTime) + statField(stat, fieldsStart, kSystemTime);
  return ticks * 1'000'000'000LL / sysconf(_SC_CLK_TCK);
}

}  // namespace

std::chrono::nanoseconds idlePriorityCpuTime() {
  long long total = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return {};
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = std::string("/proc/self/task/") + entry->d_name;
    const std::string stat = contents(task + "/stat");
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) continue;
    if (statField(stat, nameEnd + 1, kPolicy) != SCHED_IDLE) continue;
    total += cpuTimeOf(task, stat, nameEnd + 1);
  }
  closedir(tasks);
  return std::chrono::nanoseconds(total);
}

}  // namespace testsupport
