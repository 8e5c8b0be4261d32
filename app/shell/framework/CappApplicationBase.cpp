/*
 * Collects existing paths from the command line at start and later replays them, on request, as
 * file-open events sent to the application object.
 */
#include "app/shell/framework/CappApplicationBase.h"

#include <QFileInfo>
#include <QFileOpenEvent>

namespace Meridel {

CappApplicationPrivate_sys::CappApplicationPrivate_sys(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QString path = QString::fromUtf8(argv[i]);
    if (QFileInfo::exists(path)) paths_.append(path);
  }
}

// Qt offers no public way to mark an event spontaneous; receivers see an ordinary one.
void CappApplicationPrivate_sys::sendFileOpenEvents() {
  QCoreApplication::sendPostedEvents();
  // The list is emptied before the first event goes out, so a handler that calls this function
  // again finds nothing left to send twice.
  const QStringList paths = std::exchange(paths_, {});
  for (const QString& path : paths) {
    QFileOpenEvent event(path);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
  }
}

// QApplication is built first and strips the options it recognises from argc and argv; the path
// check sees what is left.
CappApplicationBase::CappApplicationBase(int& argc, char** argv)
    : QApplication(argc, argv),
      platform_(QSharedPointer<CappApplicationPrivate_sys>::create(argc, argv)) {
  installNativeEventFilter(platform_.data());
}

void CappApplicationBase::sendFileOpenEvents() {
  platform_->sendFileOpenEvents();
}

}  // namespace Meridel
