/*
 * Installs a process-wide Qt message handler that keeps one category's debug lines in file-level
 * state behind a mutex. The constructor enables the category and installs the handler, and the
 * destructor undoes both.
 */
#include "tests/support/CategoryLogRecorder.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <mutex>

namespace testsupport {

namespace {

// A message handler is a plain function, so the recording lives here; threads may log too.
std::mutex gLock;
QByteArray gCategory;
QStringList gLines;
QtMessageHandler gPrevious = nullptr;

void record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  QtMessageHandler previous = nullptr;
  {
    std::lock_guard lock(gLock);
    if (type == QtDebugMsg && gCategory == context.category) {
      gLines.append(text);
      return;
    }
    // Copied under the lock but called after its release, so a slow handler does not hold up other
    // threads that log.
    previous = gPrevious;
  }
  if (previous != nullptr) previous(type, context, text);
}

}  // namespace

CategoryLogRecorder::CategoryLogRecorder(const char* category) {
  QLoggingCategory::setFilterRules(QStringLiteral("%1.debug=true").arg(category));
  // Held across the install, so a message that reaches record meanwhile waits until gPrevious is
  // set.
  std::lock_guard lock(gLock);
  gCategory = category;
  gLines.clear();
  gPrevious = qInstallMessageHandler(record);
}

CategoryLogRecorder::~CategoryLogRecorder() {
  {
    std::lock_guard lock(gLock);
    qInstallMessageHandler(gPrevious);
  }
  QLoggingCategory::setFilterRules(QString());
}

QStringList CategoryLogRecorder::lines() const {
  std::lock_guard lock(gLock);
  return gLines;
}

}  // namespace testsupport
