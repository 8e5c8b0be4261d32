/*
 * Drives the detail parameter popup in a live QML scene over an analysed song and checks its
 * texts, pixels, model values and undo stack. SetUp builds the models, then the two C++ windows on
 * the widget's root context, and then loads a small host scene that holds the popup. The tests
 * open the same cell, wait until a named item is visible, and act through keys, clicks or the
 * model. TearDown takes the scene apart before the objects behind it, and a recorded QML warning
 * fails the test.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QUrl>
#include <memory>

#include "app/detail/DetailEditWindow.h"
#include "app/detail/DetailParameter.h"
#include "app/detail/DetailParameterModel.h"
#include "app/detail/DetailParameterWindow.h"
#include "app/qml/DialogModel.h"
#include "tests/qml/SceneProbe.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/DetailParameterCells.h"
#include "tests/support/EditModelsOverSong.h"
#include "tests/support/QtTestHarness.h"

namespace {

using DetailEdit::DetailEditWindow;
using DetailEdit::DetailParameterWindow;

const QColor kPopupColour("#2b2d31");
const QColor kErrorBorder("#d9534f");
const QColor kGround("#101418");

// Hosts the popup on a plain ground the way the detail-edit window does.
constexpr const char* kHost =
    "import QtQuick\n"
    "import \"qrc:/qml/detailEdit/view\"\n"
    "Rectangle { color: \"#101418\"; DetailParameterWindow {} }\n";

// Allows 3 steps of difference per channel, so against kPopupColour, whose red is 43, a red from
// 40 to 46 passes. Alpha is ignored.
bool near(QRgb pixel, const QColor& colour) {
  return std::abs(qRed(pixel) - colour.red()) <= 3 &&
         std::abs(qGreen(pixel) - colour.green()) <= 3 &&
         std::abs(qBlue(pixel) - colour.blue()) <= 3;
}

// The parameter popup over the shared analysed song, drawn by OpenGL on a virtual display.
class SceneScreensDetailParameterTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { qmltest::ensureSceneApplication(QSGRendererInterface::OpenGL); }
  void SetUp() override {
    // A skip or failed assertion up to the cell check leaves warnings_ null, which is how TearDown
    // knows that it can return at once.
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    models_ = testsupport::editModelsOverRestoredSong();
    if (models_ == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
    const std::optional<testsupport::DetailCell> cell =
        testsupport::firstCellWithPart(models_->core);
    ASSERT_TRUE(cell.has_value());
    cell_ = *cell;
    warnings_ = std::make_unique<qmltest::QmlWarningRecorder>();
    widget_ = std::make_unique<QQuickWidget>();
    widget_->setResizeMode(QQuickWidget::SizeRootObjectToView);
    widget_->resize(820, 640);
    QQmlContext* context = widget_->rootContext();
    // Built before window_, which is handed a raw pointer to it. Both receive the root context
    // before setSource loads the scene.
    detailEdit_ = std::make_unique<DetailEditWindow>(
        models_->core, context, &models_->undoStack, &models_->playerController,
        &models_->screenArrangement, &models_->sectionLabelViewModel, models_.get());
    window_ = std::make_unique<DetailParameterWindow>(
        models_->core, context, &models_->sectionViewModel, &models_->sectionLabelViewModel,
        detailEdit_.get(), &models_->undoStack, &models_->playerController,
        &models_->screenArrangement, models_.get());
    ASSERT_TRUE(folder_.isValid());
    QFile host(folder_.filePath("host.qml"));
    ASSERT_TRUE(host.open(QIODevice::WriteOnly));
    QTextStream(&host) << kHost;
    // Closing flushes the text to disk; without it setSource could read an empty file.
    host.close();
    widget_->setSource(QUrl::fromLocalFile(host.fileName()));
    ASSERT_EQ(widget_->status(), QQuickWidget::Ready);
    widget_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget_.get()));
    widget_->activateWindow();
    widget_->setFocus();
    probe_ = std::make_unique<qmltest::SceneProbe>(*widget_);
  }
  void TearDown() override {
    if (warnings_ == nullptr) return;
    // The order matters: the scene goes before the C++ windows behind it, and the warnings are
    // read only after that, so one raised during destruction still counts. models_ goes last
    // because the windows were given pointers into it.
    probe_.reset();
    widget_.reset();
    window_.reset();
    detailEdit_.reset();
    EXPECT_TRUE(warnings_->warnings().isEmpty()) << warnings_->warnings().join("\n").toStdString();
    warnings_.reset();
    testsupport::restoreAnalysedRealSong();
    models_.reset();
  }

  QQuickItem* item(const char* name) { return qobject_cast<QQuickItem*>(probe_->find(name)); }
  bool waitVisible(const char* name, bool visible = true) {
    // Polls for up to 3 seconds. Opacity must be exactly 1 in both cases, so a fade has to be
    // over, and waiting for a hidden item also needs that item to exist still.
    return QTest::qWaitFor(
        [&] {
          QQuickItem* found = item(name);
          return found != nullptr && found->isVisible() == visible && found->opacity() == 1.0;
        },
        3000);
  }
  QRect sceneRect(const char* name) {
    QQuickItem* found = item(name);
    return found->mapRectToScene(QRectF(0, 0, found->width(), found->height())).toRect();
  }
  QImage grab() {
    QCoreApplication::processEvents();
    return widget_->grabFramebuffer();
  }

  std::unique_ptr<testsupport::EditModelsOverSong> models_;
  testsupport::DetailCell cell_{};
  std::unique_ptr<qmltest::QmlWarningRecorder> warnings_;
  std::unique_ptr<QQuickWidget> widget_;
  std::unique_ptr<DetailEditWindow> detailEdit_;
  std::unique_ptr<DetailParameterWindow> window_;
  std::unique_ptr<qmltest::SceneProbe> probe_;
  QTemporaryDir folder_;
};

TEST_F(SceneScreensDetailParameterTest, OpenedCellShowsItsSectionChannelAndPart) {
  window_->openCell(cell_.column, cell_.channel);
  ASSERT_TRUE(waitVisible("detailParameterOk"));
  const QStringList sections = window_->model().property("sectionNames").toStringList();
  EXPECT_EQ(item("sectionChoice")->property("displayText").toString(), sections[cell_.column]);
  EXPECT_EQ(item("channelChoice")->property("displayText").toString(),
            QString::number(cell_.channel + 1));
  // Part numbers start at 8 here while the list starts at 0, so part 10 reads entry 2.
  const QStringList parts = window_->model().property("styleParts").toStringList();
  EXPECT_EQ(item("stylePartText")->property("text").toString(), parts[cell_.part - 8]);
  EXPECT_EQ(item("loZoneTableText")->property("text").toString(), "bass");

  const QImage image = grab();
  testsupport::saveScreenshot(image, "detail-parameter");
  // The popup's own ground left of the section frame; the ground around it is dimmed.
  const QRect section = sceneRect("sectionChoice");
  EXPECT_TRUE(near(image.pixel(section.left() - 20, section.center().y()), kPopupColour))
      << QColor(image.pixel(section.left() - 20, section.center().y())).name().toStdString();
  // The corner lies outside the popup. kGround has a qGray of 19 and the popup colour 44, so the
  // corner may be no brighter than the bare ground.
  const QRgb corner = image.pixel(3, 3);
  EXPECT_FALSE(near(corner, kPopupColour));
  EXPECT_LE(qGray(corner), qGray(kGround.rgb()));
}

// A choice made with the keys reaches the working copy, and the box keeps following the model
// when the next cell opens.
TEST_F(SceneScreensDetailParameterTest, AKeyChoiceReachesTheModelAndTheBoxFollowsTheNextCell) {
  window_->openCell(cell_.column, cell_.channel);
  ASSERT_TRUE(waitVisible("detailParameterOk"));
  QQuickItem* hiKey = item("mainZoneHiKeyChoice");
  const int before = window_->model().property("mainZone_hiKeysIndex").toInt();
  hiKey->forceActiveFocus();
  // Index 11 is the last key, where Down has nowhere to go, so the test steps up to 10 instead;
  // from 4 it steps down to 5.
  QTest::keyClick(widget_.get(), before == 11 ? Qt::Key_Up : Qt::Key_Down);
  const int chosen = before == 11 ? 10 : before + 1;
  EXPECT_EQ(hiKey->property("currentIndex").toInt(), chosen);
  EXPECT_EQ(window_->model().parameter()->getHiKeyMain(), chosen);
  EXPECT_EQ(models_->events.back().name, "detail_parameter_main_hikey");

  // Closing without OK drops the choice, so the same cell opens with its old index. The box is
  // checked beside the model because it could stay on the value picked with the key.
  window_->close();
  window_->openCell(cell_.column, cell_.channel);
  EXPECT_EQ(window_->model().property("mainZone_hiKeysIndex").toInt(), before);
  EXPECT_EQ(hiKey->property("currentIndex").toInt(), before);
}

TEST_F(SceneScreensDetailParameterTest, RefusedLimitsShowTheErrorOverTheOpenPopup) {
  window_->openCell(cell_.column, cell_.channel);
  ASSERT_TRUE(waitVisible("detailParameterOk"));
  // 70 - 60 is 10, below the 11 keys the message asks for, so OK is refused.
  window_->model().mainZone_loLimsUpdate(60);
  window_->model().mainZone_hiLimsUpdate(70);
  probe_->click("detailParameterOk");
  ASSERT_TRUE(waitVisible("detailParameterErrorMessage"));
  EXPECT_EQ(item("detailParameterErrorMessage")->property("text").toString(),
            "HiLim and LoLim need\none octave(11key) interval");
  EXPECT_EQ(item("detailParameterErrorMessage")->property("lineCount").toInt(), 2);

  const QImage image = grab();
  testsupport::saveScreenshot(image, "detail-parameter-error");
  const QRect message = sceneRect("detailParameterErrorMessage");
  int border = 0;
  // Scans the 30 pixels left of the text on its centre line. One match is enough, so the exact
  // padding and frame width do not matter.
  for (int x = message.left() - 30; x < message.left(); ++x) {
    if (near(image.pixel(x, message.center().y()), kErrorBorder)) ++border;
  }
  EXPECT_GE(border, 1) << "no red frame left of the message";

  probe_->click("detailParameterErrorOk");
  ASSERT_TRUE(waitVisible("detailParameterErrorMessage", false));
  EXPECT_FALSE(window_->dialog().visible());
  EXPECT_TRUE(window_->isOpen());
  EXPECT_EQ(models_->undoStack.count(), 0);
}

TEST_F(SceneScreensDetailParameterTest, CancelClosesWithoutWriting) {
  const std::string first = models_->projectText();
  window_->openCell(cell_.column, cell_.channel);
  ASSERT_TRUE(waitVisible("detailParameterCancel"));
  // Gives Cancel something to discard; the project text taken before opening must still be the
  // same afterwards.
  window_->model().splitsUpdate(50);
  probe_->click("detailParameterCancel");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->isOpen(); }, 3000));
  EXPECT_EQ(models_->undoStack.count(), 0);
  EXPECT_EQ(models_->projectText(), first);
}

TEST_F(SceneScreensDetailParameterTest, ReturnTakesTheChoicesAsOneStep) {
  window_->openCell(cell_.column, cell_.channel);
  ASSERT_TRUE(waitVisible("detailParameterOk"));
  window_->model().mainZone_hiKeysUpdate(4);
  QTest::keyClick(widget_.get(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window_->isOpen(); }, 3000));
  // Return acts as OK here: the popup closes and the whole edit is a single undo entry.
  EXPECT_EQ(models_->undoStack.count(), 1);
  ASSERT_TRUE(waitVisible("detailParameterOk", false));
}

}  // namespace
