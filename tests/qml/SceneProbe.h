#pragma once

#include <QObject>
#include <QPoint>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QStringList>
#include <memory>

namespace qmltest {

// The test process's application with the scene graph's graphics interface and the fake
// devices chosen once, before any window exists; settings files in the test folders.
void ensureSceneApplication(QSGRendererInterface::GraphicsApi api);

// Records every QML warning while it lives; the scene tests fail on any.
class QmlWarningRecorder {
 public:
  QmlWarningRecorder();
  ~QmlWarningRecorder();
  QmlWarningRecorder(const QmlWarningRecorder&) = delete;
  QmlWarningRecorder& operator=(const QmlWarningRecorder&) = delete;

  QStringList warnings() const;
};

// Records what the scene's shortcut of the key sends: the zoom from the scene's root for H and
// G, else the distributor's signal of the key (Space, Left or Right).
std::unique_ptr<QSignalSpy> sceneAnswerTo(QObject* distributor, QObject* root, Qt::Key key);

// The button at any depth below the item whose caption reads the text; null when none does.
QQuickItem* buttonReading(QQuickItem* within, const QString& text);

// Finds and clicks the scene's items by object name, in the widget's own pixels.
class SceneProbe {
 public:
  explicit SceneProbe(QQuickWidget& widget) : widget_(widget) {}

  QObject* root() const;
  QObject* find(const char* objectName) const;
  QPoint centreOf(const char* objectName) const;
  void click(const char* objectName);
  void clickAt(QPoint point);
  // Presses the key once the item shows and its window has the keyboard, as a user answers a
  // popup: a question's own loop delivers it.
  void pressWhenShown(const char* objectName, Qt::Key key);

 private:
  QQuickWidget& widget_;
};

}  // namespace qmltest
