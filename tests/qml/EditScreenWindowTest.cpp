#include "tests/qml/EditScreenWindowTest.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include "app/qml/ScreenArrangement.h"
#include "app/shell/MainWindow.h"

namespace qmltest {

QWindow* EditScreenWindowTest::handle() const {
  return window_->windowHandle();
}

QQuickItem* EditScreenWindowTest::item(const QString& name) const {
  return qobject_cast<QQuickItem*>(
      findQuickItemByObjectName(window_->quickWidget()->quickWindow()->contentItem(), name));
}

QPointF EditScreenWindowTest::inWindow(const QQuickItem* at, QPointF local) const {
  return QPointF(window_->quickWidget()->mapTo(window_.get(), QPoint(0, 0))) +
         at->mapToScene(local);
}

bool EditScreenWindowTest::tabTo(const QQuickItem* shown, bool forward) const {
  for (int press = 0; press < 60 && !shown->hasActiveFocus(); ++press) {
    if (forward) {
      QTest::keyClick(handle(), Qt::Key_Tab);
    } else {
      QTest::keyClick(handle(), Qt::Key_Backtab, Qt::ShiftModifier);
    }
  }
  return shown->hasActiveFocus();
}

void EditScreenWindowTest::openOnEditScreen(const QString& song) {
  if (!QFile::exists(song)) GTEST_SKIP() << "package planetblupi-music-midi missing";
  ASSERT_EQ(window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(song)}), 1);
  window_->screenArrangement().setFtMode(1);
}

}  // namespace qmltest
