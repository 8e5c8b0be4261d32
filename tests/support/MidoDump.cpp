/*
 * Runs the reader script through a shell and collects its output line by line, error text
 * included, since stderr is merged into the pipe.
 */
#include "tests/support/MidoDump.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testsupport {

std::vector<std::string> dumpWithMido(const std::string& path) {
  const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  const std::string command =
      python + " " + SF_TEST_TOOLS_DIR + "/smf_mido.py dump '" + path + "' 2>&1";
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {"failed"};
  char buffer[512];
  while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  const int status = pclose(pipe);
  // The failure mark goes in front, so whatever the script printed before it failed stays readable
  // behind it.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) lines.insert(lines.begin(), "failed");
  return lines;
}

}  // namespace testsupport
