#include "tests/support/DeviceTestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

#include "app/device/CdeviceFactory.h"
#include "app/shell/DropAcceptApplication.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/iSTGProcessor_sine.h"

// Qt's offscreen platform keeps font configuration it never frees; Qt Quick's software
// renderer keeps the textures of a shown scene after its window is gone, and the X platform
// keeps its session-bus connection. None of that is ours to find.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6Quick\nleak:libQt6Gui\nleak:libdbus-1\n";
}

// Qt's own mutexes are futexes ThreadSanitizer cannot see, so destroying a QThread just after
// wait() looks like a race with its last wake-up, and the QML engine's loader thread freeing
// what moveToThread handed it looks like a race with the handing over. Only those are excused.
extern "C" const char* __tsan_default_suppressions() {
  return "race:QWaitCondition::~QWaitCondition\nrace:QObject::moveToThread\n";
}

// The resource macro declares its function at file scope, so it cannot be used in a namespace.
static void registerInterfaceImages() {
  Q_INIT_RESOURCE(widgetImages);
}

namespace testsupport {

FakeDeviceSystems& fakeDeviceSystems() {
  static FakeDeviceSystems systems = [] {
    FakeDeviceSystems made{QSharedPointer<FakeMidiSystem>::create(),
                           QSharedPointer<FakeAudioSystem>::create()};
    // A factory already in use would hand out the real systems: no test can run then.
    if (!Meridel::CdeviceFactory::useSystems(made.midi, made.audio)) std::abort();
    // Any bytes load into the sine double, so tests need no wave-data image.
    Meridel::CdeviceFactory::useSTGProcessors(
        [] { return QSharedPointer<iSTGProcessorIF>(new iSTGProcessor_sine); });
    return made;
  }();
  systems.midi->clear();
  systems.audio->clear();
  return systems;
}

void ensureQtApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // A platform chosen by the caller (xcb under Xvfb for the screen cases) is kept. The
  // offscreen screen is a common desktop display rather than its 800 x 600 default, which
  // cannot hold the main window's page at its natural size.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    static QTemporaryDir folder;
    const QString screens = folder.filePath(QStringLiteral("offscreen-screens.json"));
    QFile file(screens);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920,
                  "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
      file.close();
      qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.toLocal8Bit());
    } else {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    }
  }
  registerInterfaceImages();
  failTestsOnQtWarning("QObject::connect");
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  // The application class of the program, so its own event handling is under test too.
  new DropAcceptApplication(argc, argv);
}

}  // namespace testsupport
