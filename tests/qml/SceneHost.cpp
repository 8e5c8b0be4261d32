#include "tests/qml/SceneHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <mutex>

#include "tests/support/DeviceTestEnvironment.h"

namespace qmltest {

namespace {

std::mutex warningsLock;
QStringList recordedWarnings;
QtMessageHandler previousHandler = nullptr;

// QML reports through its own categories or names the file it found fault with.
bool isQmlMessage(const QMessageLogContext& context, const QString& text) {
  const QString category = QString::fromLatin1(context.category ? context.category : "");
  return category == "qml" || category == "js" || category.startsWith("qt.qml") ||
         category.startsWith("qt.quick") || text.contains("qrc:/") || text.contains(".qml");
}

void recordQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtDebugMsg && type != QtInfoMsg && isQmlMessage(context, text)) {
    std::lock_guard lock(warningsLock);
    recordedWarnings.append(text);
  }
  if (previousHandler != nullptr) previousHandler(type, context, text);
}

}  // namespace

void ensureSceneApplication(QSGRendererInterface::GraphicsApi api) {
  static bool chosen = false;
  testsupport::ensureQtApplication();
  QStandardPaths::setTestModeEnabled(true);
  if (chosen) return;
  chosen = true;
  QQuickWindow::setGraphicsApi(api);
}

SceneHost::SceneHost() {
  {
    std::lock_guard lock(warningsLock);
    recordedWarnings.clear();
  }
  previousHandler = qInstallMessageHandler(recordQmlWarnings);
  sectionPlayInfo.insert("loopMode", true);
  progressInfo.insert("curProgress", 0);
  progressInfo.insert("maxProgress", 5);
  positionConveter.insert("zoom", 0);
  screenArrangement.setEasyPageNo(1);

  widget_ = std::make_unique<QQuickWidget>();
  widget_->setResizeMode(QQuickWidget::SizeRootObjectToView);
  widget_->resize(640, 640);
  QQmlContext* context = widget_->rootContext();
  context->setContextProperty("developMode", false);
  context->setContextProperty("positionConveter", &positionConveter);
  context->setContextProperty("sectionPlayInfo", &sectionPlayInfo);
  context->setContextProperty("progressInfo", &progressInfo);
  context->setContextProperty("screenArrangement", &screenArrangement);
  context->setContextProperty("areaSelectorViewModel", &areaSelectorViewModel);
  context->setContextProperty("appPreference", &appPreference);
  widget_->setSource(QUrl("qrc:/qml/main_2.qml"));
  screenArrangement.setQmlRoot(root());
  widget_->show();
  settle(50);
}

SceneHost::~SceneHost() {
  widget_.reset();
  qInstallMessageHandler(previousHandler);
}

QObject* SceneHost::root() const {
  QQuickItem* content = widget_->rootObject();
  if (content != nullptr && content->objectName() == "mainview") return content;
  return content != nullptr ? content->findChild<QObject*>("mainview") : nullptr;
}

QObject* SceneHost::find(const char* objectName) const {
  QObject* top = widget_->rootObject();
  return top != nullptr ? top->findChild<QObject*>(objectName) : nullptr;
}

QPoint SceneHost::centreOf(const char* objectName) const {
  auto* item = qobject_cast<QQuickItem*>(find(objectName));
  if (item == nullptr) return {-1, -1};
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void SceneHost::click(const char* objectName) {
  clickAt(centreOf(objectName));
}

void SceneHost::clickAt(QPoint point) {
  QTest::mouseClick(widget_.get(), Qt::LeftButton, Qt::NoModifier, point);
}

void SceneHost::settle(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

QStringList SceneHost::qmlWarnings() const {
  std::lock_guard lock(warningsLock);
  return recordedWarnings;
}

}  // namespace qmltest
