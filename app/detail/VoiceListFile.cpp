#include "app/detail/VoiceListFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <utility>

#include "app/detail/VoiceListParser.h"

namespace Tavirel {

namespace {

using Result = VoiceListFile::Result;

// The compiled-in lists are Qt resources, which only QFile reaches.
Result readResource(const QString& path, std::string* text) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Result::kUnreadable;
  if (file.size() > static_cast<qint64>(VoiceListFile::kMaxBytes)) return Result::kTooLarge;
  *text = file.readAll().toStdString();
  return Result::kRead;
}

// Non-blocking, so a pipe or device in the list's place is refused instead of waited on; its
// kind and size are those of the file opened, not of a name that may change meanwhile.
Result readRegularFile(const QString& path, std::string* text) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Result::kNotRegularFile;
  struct stat status {};
  Result result = Result::kRead;
  if (::fstat(fd, &status) != 0) {
    result = Result::kUnreadable;
  } else if (!S_ISREG(status.st_mode)) {
    result = Result::kNotRegularFile;
  } else if (static_cast<std::size_t>(status.st_size) > VoiceListFile::kMaxBytes) {
    result = Result::kTooLarge;
  } else {
    // One byte more than allowed tells a file that grew since fstat.
    text->assign(VoiceListFile::kMaxBytes + 1, '\0');
    std::size_t got = 0;
    while (got < text->size()) {
      const ssize_t n = ::read(fd, text->data() + got, text->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = Result::kUnreadable;
        break;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    text->resize(got);
    if (result == Result::kRead && got > VoiceListFile::kMaxBytes) result = Result::kTooLarge;
  }
  ::close(fd);
  return result;
}

}  // namespace

VoiceListFile::Result VoiceListFile::read(const QString& path, std::string* text) {
  std::string read;
  const Result result =
      path.startsWith(':') ? readResource(path, &read) : readRegularFile(path, &read);
  if (result != Result::kRead) return result;
  if (!VoiceListParser::isListText(read)) return Result::kNotAList;
  if (text != nullptr) *text = std::move(read);
  return Result::kRead;
}

}  // namespace Tavirel
