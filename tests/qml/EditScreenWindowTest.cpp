/*
 * Drives the main window's scene through real mouse and key events sent to its window handle.
 * Items are looked up by object name, waited for until visible, and their scene coordinates
 * shifted by the quick widget's place in the window before a click. The setup helpers open a song,
 * switch to the edit screen and wait until it can be used, and a caller has to check for a skip or
 * failure after each of them.
 */
#include "tests/qml/EditScreenWindowTest.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>
#include <string>
#include <vector>

#include "app/qml/PositionConverter.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionEditor.h"
#include "app/shell/MainWindow.h"
#include "core/convert/TavirelCore.h"
#include "core/project/CInfoSmf.h"

namespace qmltest {

namespace {

constexpr int kTimelineDeadlineMs = 10000;

}  // namespace

QWindow* EditScreenWindowTest::handle() const {
  return window_->windowHandle();
}

QQuickItem* EditScreenWindowTest::item(const QString& name) const {
  return qobject_cast<QQuickItem*>(
      findQuickItemByObjectName(window_->quickWidget()->quickWindow()->contentItem(), name));
}

QPointF EditScreenWindowTest::inWindow(const QQuickItem* at, QPointF local) const {
  // Scene coordinates count from the quick widget's corner, so the widget's own offset in the
  // window is added.
  return QPointF(window_->quickWidget()->mapTo(window_.get(), QPoint(0, 0))) +
         at->mapToScene(local);
}

QQuickItem* EditScreenWindowTest::shownItem(const QString& name) const {
  constexpr int kDeadlineMs = 10000;
  QQuickItem* found = nullptr;
  // The item is looked up again on each try, as it may be created only while the wait runs.
  EXPECT_TRUE(QTest::qWaitFor([&] { return (found = item(name)) != nullptr && found->isVisible(); },
                              kDeadlineMs))
      << name.toStdString();
  return found != nullptr && found->isVisible() ? found : nullptr;
}

void EditScreenWindowTest::clickOn(const QQuickItem* shown) const {
  QTest::mouseClick(handle(), Qt::LeftButton, {},
                    inWindow(shown, {shown->width() / 2, shown->height() / 2}).toPoint());
}

bool EditScreenWindowTest::tabTo(const QQuickItem* shown, bool forward) const {
  // The bound of 60 presses ends the loop when the item is not in the Tab chain. An item that
  // already has the focus gets no press at all.
  for (int press = 0; press < 60 && !shown->hasActiveFocus(); ++press) {
    if (forward) {
      QTest::keyClick(handle(), Qt::Key_Tab);
    } else {
      QTest::keyClick(handle(), Qt::Key_Backtab, Qt::ShiftModifier);
    }
  }
  return shown->hasActiveFocus();
}

void EditScreenWindowTest::pressByKeyboard(const QString& control) const {
  const QQuickItem* shown = shownItem(control);
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(tabTo(shown)) << "Tab never reached " << control.toStdString();
  QTest::keyClick(handle(), Qt::Key_Space);
}

QQuickItem* EditScreenWindowTest::tabToBassDial(int section) const {
  window_->sectionEditor().selectSection(section);
  // The dial is looked up only after the section is selected, and a failed wait has already
  // recorded its own failure.
  QQuickItem* dial = shownItem(QStringLiteral("styleVolumeDial10"));
  if (dial == nullptr) return nullptr;
  if (!tabTo(dial)) {
    ADD_FAILURE() << "Tab never reached the Bass dial";
    return nullptr;
  }
  return dial;
}

QQuickItem* EditScreenWindowTest::focused() const {
  return window_->quickWidget()->quickWindow()->activeFocusItem();
}

std::string EditScreenWindowTest::focusedName() const {
  return focused() != nullptr ? focused()->objectName().toStdString() : "nothing";
}

bool EditScreenWindowTest::holds(const QQuickItem* ground, const QQuickItem* inside) {
  // Climbs the parent chain, so an item holds itself, and a null `inside` is held by nothing.
  for (const QQuickItem* up = inside; up != nullptr; up = up->parentItem()) {
    if (up == ground) return true;
  }
  return false;
}

QImage EditScreenWindowTest::grab() const {
  return window_->quickWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
}

QRect EditScreenWindowTest::onGrab(const QImage& image, const QQuickItem* at) {
  const qreal ratio = image.devicePixelRatio();
  const QRectF rect = at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
  // A grab is in device pixels and the scene in logical ones: at ratio 2 an item at 10,20 of 30x40
  // lies at 20,40 with 60x80.
  return QRectF(rect.topLeft() * ratio, rect.size() * ratio).toRect();
}

int EditScreenWindowTest::barStart(int bar) {
  const std::vector<u64>& lines = gTavirelCore.getInfoSmf().master.barLine;
  // With 8 bar lines, bar 8 reads index 7 and bar 9 gives the song's length. A bar below 1 gives
  // the song's length too.
  if (bar < 1 || bar > static_cast<int>(lines.size())) {
    return static_cast<int>(gTavirelCore.getSongLength());
  }
  return static_cast<int>(lines[static_cast<size_t>(bar - 1)]);
}

void EditScreenWindowTest::setUpPlayingOnEditScreen(const QString& song) {
  setUpPlaying(song);
  // A skip or failure in setUpPlaying returns only from that call, so the window is checked before
  // it is used.
  if (!windowIsUp()) return;
  window_->screenArrangement().setFtMode(1);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // An item can exist before it is laid out, so the view must have a width as well as its
        // last awaited track.
        const QQuickItem* view = item("pianoRollScrollView");
        return item("pianoRollTrack15") != nullptr && view != nullptr && view->width() > 0;
      },
      kTimelineDeadlineMs));
}

void EditScreenWindowTest::zoomTo(int zoom) {
  PositionConverter& converter = window_->positionConverter();
  while (converter.zoom() != zoom) {
    const int before = converter.zoom();
    const QQuickItem* button = shownItem(before < zoom ? "zoomIn" : "zoomOut");
    ASSERT_NE(button, nullptr);
    clickOn(button);
    // Each click has to change the zoom, or the loop would go on pressing a button that no longer
    // has an effect.
    ASSERT_NE(converter.zoom(), before) << "the zoom stays at " << before;
  }
}

void EditScreenWindowTest::openOnEditScreen(const QString& song) {
  if (!QFile::exists(song)) GTEST_SKIP() << "package planetblupi-music-midi missing";
  ASSERT_EQ(window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(song)}), 1);
  window_->screenArrangement().setFtMode(1);
}

void EditScreenWindowTest::setUpOnDesktopEditScreen(const QString& song) {
  SceneWindowTest::SetUp();
  if (!windowIsUp()) return;
  if (!hasWindowManager()) GTEST_SKIP() << "a new window gets the keyboard from a window manager";
  openOnEditScreen(song);
  // GTEST_SKIP and ASSERT leave only the function they stand in, so the caller must stop here by
  // itself.
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_TRUE(waitForKeyboard(handle())) << "the main window never had the keyboard";
}

}  // namespace qmltest
