/*
 * Gives scene tests their application set-up, a recorder of QML warnings, spies on shortcut
 * signals, and lookup and input by object name. The recorder works through Qt's process-wide
 * message handler, so its state sits in globals behind one lock. Lookups start at the widget's
 * root object, and clicks turn the found item into a point of the widget.
 */
#include "tests/qml/SceneProbe.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <mutex>

#include "tests/support/DeviceTestEnvironment.h"

namespace qmltest {

namespace {

// Guards the list and the saved handler below, since Qt may call a message handler from any
// thread.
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
  QtMessageHandler previous = nullptr;
  {
    // The lock ends with this block, before the previous handler is called: a message logged from
    // there would come back here and block on the same mutex.
    std::lock_guard lock(warningsLock);
    if (type != QtDebugMsg && type != QtInfoMsg && isQmlMessage(context, text)) {
      recordedWarnings.append(text);
    }
    previous = previousHandler;
  }
  if (previous != nullptr) previous(type, context, text);
}

}  // namespace

// Searches depth first, testing a child before its own children; the starting item itself is not
// tested.
QQuickItem* buttonReading(QQuickItem* within, const QString& text) {
  for (QQuickItem* child : within->childItems()) {
    if (child->inherits("QQuickAbstractButton") && child->property("text") == text) return child;
    if (QQuickItem* found = buttonReading(child, text)) return found;
  }
  return nullptr;
}

void ensureSceneApplication(QSGRendererInterface::GraphicsApi api) {
  static bool chosen = false;
  testsupport::ensureQtApplication();
  QStandardPaths::setTestModeEnabled(true);
  // Only the first call in the process gets past this, so its graphics interface holds for all
  // later suites.
  if (chosen) return;
  chosen = true;
  // The fake devices must be in place before the first scene or window asks the device
  // factory, whichever suite of the process comes first.
  testsupport::fakeDeviceSystems();
  QQuickWindow::setGraphicsApi(api);
}

// Only one recorder may live at a time: they share one list, and a second would save
// recordQmlWarnings as its own predecessor and forward messages to itself.
QmlWarningRecorder::QmlWarningRecorder() {
  std::lock_guard lock(warningsLock);
  recordedWarnings.clear();
  previousHandler = qInstallMessageHandler(recordQmlWarnings);
}

QmlWarningRecorder::~QmlWarningRecorder() {
  std::lock_guard lock(warningsLock);
  qInstallMessageHandler(previousHandler);
  previousHandler = nullptr;
}

QStringList QmlWarningRecorder::warnings() const {
  std::lock_guard lock(warningsLock);
  return recordedWarnings;
}

std::unique_ptr<QSignalSpy> sceneAnswerTo(QObject* distributor, QObject* root, Qt::Key key) {
  if (key == Qt::Key_G || key == Qt::Key_H) {
    return std::make_unique<QSignalSpy>(root, SIGNAL(zoomChanged(int)));
  }
  // Keys other than G, H, Space and Left end up at signalRight.
  const char* signal = key == Qt::Key_Space  ? SIGNAL(signalSpace())
                       : key == Qt::Key_Left ? SIGNAL(signalLeft())
                                             : SIGNAL(signalRight());
  return std::make_unique<QSignalSpy>(distributor, signal);
}

QObject* SceneProbe::root() const {
  QQuickItem* top = widget_.rootObject();
  if (top != nullptr && top->objectName() == "mainview") return top;
  // findChild looks at descendants only, which is why the top object's own name is checked first.
  return top != nullptr ? top->findChild<QObject*>("mainview") : nullptr;
}

QObject* SceneProbe::find(const char* objectName) const {
  QObject* top = widget_.rootObject();
  return top != nullptr ? top->findChild<QObject*>(objectName) : nullptr;
}

QPoint SceneProbe::centreOf(const char* objectName) const {
  auto* item = qobject_cast<QQuickItem*>(find(objectName));
  // A point outside the widget stands for an item that was not found.
  if (item == nullptr) return {-1, -1};
  return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

void SceneProbe::click(const char* objectName) {
  clickAt(centreOf(objectName));
}

void SceneProbe::clickAt(QPoint point) {
  QTest::mouseClick(&widget_, Qt::LeftButton, Qt::NoModifier, point);
}

// Checks every 20 ms and returns at once. The name is captured as a bare pointer and the probe by
// address, so both must outlive the timer, which belongs to the widget.
void SceneProbe::pressWhenShown(const char* objectName, Qt::Key key) {
  auto* timer = new QTimer(&widget_);
  QObject::connect(timer, &QTimer::timeout, [this, timer, objectName, key] {
    auto* shown = qobject_cast<QQuickItem*>(find(objectName));
    // Under a window manager the popup's window may still wait for the keyboard.
    const QWindow* holder = widget_.window()->windowHandle();
    if (shown == nullptr || !shown->isVisible() || QGuiApplication::focusWindow() != holder) {
      return;
    }
    // Deletion is deferred because this lambda is still being run by the timer's own signal.
    timer->deleteLater();
    QTest::keyClick(&widget_, key);
  });
  timer->start(20);
}

}  // namespace qmltest
