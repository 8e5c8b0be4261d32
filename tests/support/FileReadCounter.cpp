/*
 * Turns the inotify events of a folder into running totals for one file name in it. The
 * constructor opens a queue that never blocks and puts the watch on the folder. Each getter first
 * drains the queue through collect(), then answers from its counter.
 */
#include "tests/support/FileReadCounter.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace testsupport {

FileReadCounter::FileReadCounter(const QString& path)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      name_(QFile::encodeName(QFileInfo(path).fileName())) {
  if (fd_ < 0) return;
  const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
  // Closing is watched though it has no counter: it ends a stretch of reading.
  if (::inotify_add_watch(fd_, folder.constData(), IN_OPEN | IN_ACCESS | IN_CLOSE | IN_MOVED_TO) <
      0) {
    ::close(fd_);
    // With -1 collect() does nothing and the totals stay 0.
    fd_ = -1;
  }
}

FileReadCounter::~FileReadCounter() {
  if (fd_ >= 0) ::close(fd_);
}

int FileReadCounter::opens() {
  collect();
  return opens_;
}

int FileReadCounter::reads() {
  collect();
  return reads_;
}

int FileReadCounter::replacements() {
  collect();
  return replacements_;
}

void FileReadCounter::collect() {
  if (fd_ < 0) return;
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t length = ::read(fd_, buffer, sizeof buffer);
    if (length < 0 && errno == EINTR) continue;
    // An empty queue ends the loop here, since the descriptor does not block.
    if (length <= 0) return;
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Events vary in length by their padded name; the step comes before the checks so that a
      // skipped event is passed too.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      // Events of neighbouring files leave lastWasRead_ alone, so they do not split a stretch.
      if (event->len == 0 || std::strcmp(event->name, name_.constData()) != 0) continue;
      // The kernel folds a read that directly follows another into one event; counting
      // stretches makes that folding, and whether the reader is drained between, not matter.
      const bool read = (event->mask & IN_ACCESS) != 0;
      if (read && !lastWasRead_) ++reads_;
      if ((event->mask & IN_OPEN) != 0) ++opens_;
      if ((event->mask & IN_MOVED_TO) != 0) ++replacements_;
      lastWasRead_ = read;
    }
  }
}

}  // namespace testsupport
