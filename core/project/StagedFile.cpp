#include "core/project/StagedFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <limits>

namespace {

// Link hops followed before giving up, as the system's own path lookup does.
constexpr int kMaxLinkHops = 40;

// The file a chain of symbolic links ends at; the path itself when it is none.
// A dangling link resolves to the file it would name, so saving creates it.
std::string followLinks(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return path;
    const std::string link(buffer, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    path =
        link.front() == '/' || slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
  }
  return path;
}

// Names tried for a temporary file before giving up.
constexpr int kMaxAttempts = 100;

// The temporary files of one target are "<target>.tmp<pid>_<attempt>".
std::string stagedName(const std::string& target, long pid, int attempt) {
  return target + ".tmp" + std::to_string(pid) + "_" + std::to_string(attempt);
}

// The number text is as std::to_string writes it (no sign, no leading zero), below limit.
std::optional<unsigned long long> writtenNumber(const std::string& text, unsigned long long limit) {
  if (text.empty() || text.size() > 19 || (text[0] == '0' && text.size() > 1)) return std::nullopt;
  unsigned long long value = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned long long>(ch - '0');
  }
  if (value >= limit) return std::nullopt;
  return value;
}

// The process that made the file of this name in the target's folder, when stagedName gives the
// name for the target; none for any other name.
std::optional<unsigned long long> stagingProcess(const std::string& name,
                                                 const std::string& targetName) {
  const std::string prefix = targetName + ".tmp";
  if (name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const std::string rest = name.substr(prefix.size());
  const size_t underscore = rest.find('_');
  if (underscore == std::string::npos) return std::nullopt;
  const std::optional<unsigned long long> pid =
      writtenNumber(rest.substr(0, underscore), ULLONG_MAX);
  if (!pid || *pid == 0 || !writtenNumber(rest.substr(underscore + 1), kMaxAttempts)) {
    return std::nullopt;
  }
  return pid;
}

// Whether a staged file of the process may still be written: the process runs, and it is not
// this one, which writes none while it looks for leftovers.
bool mayBeWriting(unsigned long long pid) {
  if (pid == static_cast<unsigned long long>(::getpid())) return false;
  if (pid > static_cast<unsigned long long>(std::numeric_limits<pid_t>::max())) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

bool removeStagedLeftovers(const std::string& path) {
  const std::string target = followLinks(path);
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string targetName = slash == std::string::npos ? target : target.substr(slash + 1);
  DIR* entries = ::opendir(folder.c_str());
  if (entries == nullptr) return false;
  while (const dirent* entry = ::readdir(entries)) {
    const std::string name = entry->d_name;
    const std::optional<unsigned long long> pid = stagingProcess(name, targetName);
    struct stat info {};
    if (pid && !mayBeWriting(*pid) &&
        ::fstatat(::dirfd(entries), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode)) {
      ::unlinkat(::dirfd(entries), name.c_str(), 0);
    }
  }
  ::closedir(entries);
  return true;
}

std::optional<std::string> utf8Path(const std::wstring& path) {
  std::string out;
  for (const wchar_t wide : path) {
    const auto c = static_cast<unsigned long>(wide);
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    const int extra = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    static constexpr unsigned char kLead[] = {0x00, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(kLead[extra] | (c >> (6 * extra)));
    for (int i = extra - 1; i >= 0; --i) out += static_cast<char>(0x80 | ((c >> (6 * i)) & 0x3F));
  }
  return out;
}

bool namesFolder(const std::wstring& path) {
  const std::optional<std::string> utf8 = utf8Path(path);
  struct stat info {};
  return utf8 && ::stat(utf8->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void ignoreFileSizeLimitSignal() {
  std::signal(SIGXFSZ, SIG_IGN);
}

StagedFile::StagedFile(const std::string& path) : target_(followLinks(path)) {
  const std::string& target = target_;
  if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) {
    error_ = errno;
    return;
  }
  for (int attempt = 0; attempt < kMaxAttempts && fd_ < 0; ++attempt) {
    const std::string name = stagedName(target, ::getpid(), attempt);
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    // Only a file made here is ours to remove; a name taken by another stays.
    if (fd_ >= 0) {
      temporary_ = name;
    } else if (errno != EEXIST) {
      error_ = errno;
      return;
    }
  }
  if (fd_ < 0) error_ = EEXIST;
  // Created with the usual permissions (umask applies), then given the target's
  // own mode, so replacing a file keeps its permissions.
  struct stat existing {};
  if (fd_ >= 0 && ::stat(target.c_str(), &existing) == 0) ::fchmod(fd_, existing.st_mode & 07777);
}

StagedFile::~StagedFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temporary_.empty()) std::remove(temporary_.c_str());
}

bool StagedFile::write(const void* data, size_t size) {
  if (fd_ < 0) return false;
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd_, p, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that takes nothing, and says no more, is told as the device's failure.
      error_ = written < 0 ? errno : EIO;
      return false;
    }
    p += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool StagedFile::commit() {
  if (fd_ < 0) return false;
  bool done = ::fsync(fd_) == 0;
  if (!done) error_ = errno;
  if (::close(fd_) != 0 && done) {
    error_ = errno;
    done = false;
  }
  fd_ = -1;
  committed_ = done && std::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (done && !committed_) error_ = errno;
  return committed_;
}
