#include <QQuickWindow>
#include <QSGRendererInterface>
#include <memory>

#include "app/shell/DropAcceptApplication.h"
#include "app/shell/MainWindow.h"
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

int main(int argc, char** argv) {
  // Before anything can write a file: a write past the size limit then fails instead of
  // ending the process.
  ignoreFileSizeLimitSignal();
  registerWidgetImages();
  std::unique_ptr<DropAcceptApplication> application;
  std::unique_ptr<MainWindow> window;
  try {
    application = std::make_unique<DropAcceptApplication>(argc, argv);
    chooseGraphicsApi();
    window = std::make_unique<MainWindow>();
    application->setMainWindow(window.get());
    window->show();
    const int result = QApplication::exec();
    application->setMainWindow(nullptr);
    window.reset();
    application.reset();
    return result;
  } catch (...) {
    if (application) application->setMainWindow(nullptr);
    window.reset();
    application.reset();
    return -1;
  }
}
