#include "app/shell/runApplication.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <memory>

#include "app/shell/DropAcceptApplication.h"
#include "app/shell/MainWindow.h"
#include "app/shell/TerminationSignals.h"
#include "core/project/StagedFile.h"

namespace {

// Qt Quick draws with OpenGL; QT_QUICK_BACKEND=software asks for the software adaptation,
// for machines without a GL driver and for tests.
void chooseGraphicsApi() {
  const bool software = qEnvironmentVariable("QT_QUICK_BACKEND") == QLatin1String("software");
  QQuickWindow::setGraphicsApi(software ? QSGRendererInterface::Software
                                        : QSGRendererInterface::OpenGL);
}

}  // namespace

// The widget images live in the application library; a static library's resources are
// registered only when asked for. The macro cannot be used inside a namespace.
static void registerWidgetImages() {
  Q_INIT_RESOURCE(widgetImages);
}

int runApplication(int& argc, char** argv) {
  // Before anything can write a file: a write past the size limit then fails instead of
  // ending the process.
  ignoreFileSizeLimitSignal();
  registerWidgetImages();
  std::unique_ptr<DropAcceptApplication> application;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<TerminationSignals> terminationSignals;
  const auto release = [&] {
    if (application) application->setMainWindow(nullptr);
    window.reset();
    // Kept while the window goes: a signal then finds the end under way, and the same one
    // again ends the process at once. The watch goes before the loop it needs.
    terminationSignals.reset();
    application.reset();
  };
  try {
    application = std::make_unique<DropAcceptApplication>(argc, argv);
    // Before the window: a signal during its start waits until the window can end in order.
    terminationSignals = std::make_unique<TerminationSignals>();
    chooseGraphicsApi();
    window = std::make_unique<MainWindow>();
    application->setMainWindow(window.get());
    window->show();
    // The pointer is empty once the window's destruction has begun.
    terminationSignals->watch([&window](int) {
      if (window) window->quitWithoutAsking();
    });
    const int result = QApplication::exec();
    release();
    return result;
  } catch (...) {
    release();
    return -1;
  }
}
