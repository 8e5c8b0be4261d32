#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRect>
#include <QTest>
#include <QVariant>
#include <QWindow>
#include <ostream>
#include <string>

#include "app/qml/SectionEditor.h"
#include "app/qml/SectionViewModel.h"
#include "app/shell/MainWindow.h"
#include "tests/qml/EditScreenWindowTest.h"
#include "tests/qml/QuestionAnswerer.h"
#include "tests/qml/QuestionVeil.h"
#include "tests/qml/SceneProbe.h"
#include "tests/support/QtTestHarness.h"
#include "tests/support/sectionNumbers.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace deletemenu {
namespace {

// Its Main D has a Fill D, so deleting it asks first.
const QString kSong = QStringLiteral("/usr/share/planetblupi/music/music002.mid");
constexpr int kDeadlineMs = 10000;
constexpr int kFillDD = 7;

struct MenuCase {
  const char* name;
  // Whose menu: the section's label, or an edge of its area once it is selected.
  const char* opener;
};

void PrintTo(const MenuCase& row, std::ostream* out) {
  *out << row.name;
}

// The menu entry "Delete Main D" stayed drawn behind the question it asked, and NO left it
// there until the question's own loop had ended. The grabs go to
// screenshots/delete-menu-*.png.
class SceneScreensDesktopDeleteMenuTest : public qmltest::EditScreenWindowTest,
                                          public testing::WithParamInterface<MenuCase> {
 protected:
  void SetUp() override {
    setUpOnDesktopEditScreen(kSong);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(window_->sectionViewModel().sectionValidity().value(kMainD));
    ASSERT_TRUE(window_->sectionViewModel().sectionValidity().value(kFillDD));
    window_->sectionEditor().selectSection(kMainD);
  }
  QImage grab() const {
    return window_->quickWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
  }
  static QRect sceneRect(const QQuickItem* shown) {
    return shown->mapRectToScene(QRectF(0, 0, shown->width(), shown->height())).toRect();
  }
};

TEST_P(SceneScreensDesktopDeleteMenuTest, TheMenuClosesBeforeTheQuestionShows) {
  const MenuCase& row = GetParam();
  QQuickItem* opener = shownItem(row.opener);
  ASSERT_NE(opener, nullptr);
  const QPoint onOpener = inWindow(opener, {opener->width() / 2, 4}).toPoint();
  // The menu opens where the system's pointer is, which the test's events do not move.
  QTest::mouseMove(handle(), onOpener);
  QCursor::setPos(handle()->mapToGlobal(onOpener));
  QTest::mouseClick(handle(), Qt::RightButton, {}, onOpener);
  QQuickItem* entry = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        entry = qmltest::buttonReading(window_->quickWidget()->quickWindow()->contentItem(),
                                       QStringLiteral("Delete Main D"));
        return entry != nullptr && entry->isVisible() && entry->height() > 0;
      },
      kDeadlineMs))
      << "no menu entry \"Delete Main D\"";
  const QPoint onEntry = inWindow(entry, {entry->width() / 2, entry->height() / 2}).toPoint();

  bool entryShown = true;
  QString question;
  QImage asking;
  QRect box;
  const qmltest::QuestionAnswerer answer(
      *window_->quickWidget(), QStringLiteral("alertDialog"), QStringLiteral("NO"),
      [&](QQuickItem* dialog) {
        entryShown = entry->isVisible();
        question = dialog->property("message").toString();
        box = sceneRect(dialog->property("box").value<QQuickItem*>());
        asking = grab();
      });
  QTest::mouseClick(handle(), Qt::LeftButton, {}, onEntry);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.answered(); }, kDeadlineMs))
      << "no question was asked";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !item(QStringLiteral("alertDialog"))->isVisible(); },
                              kDeadlineMs));

  EXPECT_EQ(question.toStdString(),
            "Deleting MainD will also delete FillD at the same time. Are you sure you want to "
            "continue?");
  EXPECT_FALSE(entryShown) << "the menu stood behind the question";
  const QImage after = grab();
  EXPECT_TRUE(testsupport::saveScreenshot(asking, QStringLiteral("delete-menu-") + row.name));
  // Behind the veil, the screen as NO leaves it.
  EXPECT_LT(qmltest::changedBehind(asking, after, {box}) * 1000, after.width() * after.height());
  EXPECT_TRUE(window_->sectionViewModel().sectionValidity().value(kMainD));
  EXPECT_TRUE(window_->sectionViewModel().sectionValidity().value(kFillDD));
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopDeleteMenu, SceneScreensDesktopDeleteMenuTest,
                         testing::Values(MenuCase{.name = "OfTheLabel", .opener = "sectionLabel3"},
                                         MenuCase{.name = "OfTheAreasEdge",
                                                  .opener = "sectionEndHandle"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace deletemenu
