#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QUrl>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/qml/ProgressInfo.h"
#include "app/qml/ScreenArrangement.h"
#include "app/shell/MainWindow.h"
#include "core/convert/TavirelCore.h"
#include "tests/qml/QuestionAnswerer.h"
#include "tests/qml/QuestionVeil.h"
#include "tests/qml/SceneProbe.h"
#include "tests/qml/SceneWindowTest.h"
#include "tests/support/QtTestHarness.h"

// Named: the suites share unity sources, where the anonymous namespaces meet.
namespace desktopopenquestion {
namespace {

const QString kLoaded = QStringLiteral("/usr/share/planetblupi/music/music009.mid");
const QString kOther = QStringLiteral("/usr/share/planetblupi/music/music003.mid");
constexpr int kDeadlineMs = 10000;
constexpr int kEasy = 0;
constexpr int kEdit = 1;

// The roads that ask before a new file replaces the loaded one.
enum class Road { kDropOnHeaderTab, kDropOnStylePlayPage, kDropOnPianoRoll, kRecentFile };

struct QuestionCase {
  const char* name;
  int ftMode;
  Road road;
  // The header's drop tab opened into its pane first.
  bool paneOpen;
};

void PrintTo(const QuestionCase& row, std::ostream* out) {
  *out << row.name;
}

int differingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  }
  return differing;
}

// With a song loaded, a drop showed the conversion's progress, with the last conversion's
// count, before it asked whether to drop the current work: the bar stood behind the question,
// and NO closed the header's pane. The question was also asked from inside the drop, so the
// drop target stood lit behind it as if the drag still hung over it. The question now comes
// first on every road, after the drop has ended, the screen behind it unchanged; progress
// shows only once a conversion runs. The grabs go to screenshots/open-question-*.png.
class SceneScreensDesktopOpenQuestionTest : public qmltest::SceneWindowTest,
                                            public testing::WithParamInterface<QuestionCase> {
 protected:
  void SetUp() override {
    setUpPlaying(kLoaded);
    if (!windowIsUp()) return;
    if (!QFile::exists(kOther)) GTEST_SKIP() << "no song at " << kOther.toStdString();
    if (!hasWindowManager()) GTEST_SKIP() << "the question gets the keyboard from a window manager";
  }
  void TearDown() override { tearDownPlaying(); }

  QQuickWidget& scene() const { return *window_->quickWidget(); }
  QQuickItem* item(const char* name) const {
    return qobject_cast<QQuickItem*>(qmltest::SceneProbe(scene()).find(name));
  }
  QImage grab() const { return scene().grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
  // Once the grabs have agreed for a second: the piano roll fills in after the screen shows.
  QImage settledGrab() const {
    QImage last = grab();
    int quiet = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QTest::qWait(100);
          const QImage now = grab();
          quiet = now == last ? quiet + 1 : 0;
          last = now;
          return quiet == 10;
        },
        kDeadlineMs * 2));
    return last;
  }
  static QRect sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect();
  }
  QRect dropTarget(Road road) const {
    if (road == Road::kDropOnPianoRoll) return sceneRect(item("pianoRollDropArea"));
    return sceneRect(item(road == Road::kDropOnHeaderTab ? "headerDropTab" : "stylePlayDropArea"));
  }
  // On the page's own drop area, beside the header's.
  QPoint dropPoint(Road road) const {
    const QRect target = dropTarget(road);
    if (road == Road::kDropOnHeaderTab) return target.center();
    return QPoint(target.left() + target.width() / 4, target.top() + target.height() / 2);
  }
  // Takes the road and answers its question with the button of that caption once it shows,
  // after `seen` looked at it. False when no question was asked.
  bool answerTheQuestion(const QString& caption, Road road,
                         const std::function<void(QQuickItem*)>& seen) {
    const qmltest::QuestionAnswerer answer(scene(), QStringLiteral("alertDialog"), caption, seen);
    take(road);
    // A drop's files are opened once the drop has ended.
    return QTest::qWaitFor([&] { return answer.answered(); }, kDeadlineMs);
  }
  void take(Road road) {
    if (road == Road::kRecentFile) {
      QAction entry;
      entry.setObjectName(QStringLiteral("0"));
      window_->onActionRecentlyFileGroupTriggered(&entry);
      return;
    }
    testsupport::dropUrls(scene(), dropPoint(road), {QUrl::fromLocalFile(kOther)});
  }
};

TEST_P(SceneScreensDesktopOpenQuestionTest, TheQuestionStandsOverTheScreenAsItWasAndNoKeepsIt) {
  const QuestionCase& row = GetParam();
  if (row.ftMode == kEdit) {
    window_->screenArrangement().setFtMode(kEdit);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return item("editScreen") != nullptr && item("editScreen")->isVisible(); },
        kDeadlineMs));
  }
  if (row.paneOpen) qmltest::SceneProbe(scene()).click("headerDropTab");
  const std::wstring loaded = gTavirelCore.getFileName();
  const QImage before = settledGrab();
  EXPECT_TRUE(
      testsupport::saveScreenshot(before, QStringLiteral("open-question-before-") + row.name));

  QImage asking;
  QRect box;
  const bool answered = answerTheQuestion(QStringLiteral("NO"), row.road, [&](QQuickItem* dialog) {
    box = sceneRect(dialog->property("box").value<QQuickItem*>());
    asking = grab();
  });

  ASSERT_TRUE(answered) << "no question was asked";
  EXPECT_TRUE(testsupport::saveScreenshot(asking, QStringLiteral("open-question-") + row.name));
  EXPECT_LT(qmltest::changedBehind(asking, before, {box}) * 1000, before.width() * before.height())
      << "the screen behind the question changed";
  EXPECT_EQ(gTavirelCore.getFileName(), loaded);
  EXPECT_FALSE(window_->screenArrangement().showEditViewProgress());
  const QImage after = settledGrab();
  EXPECT_TRUE(testsupport::saveScreenshot(after, QStringLiteral("open-question-no-") + row.name));
  EXPECT_LT(differingPixels(after, before) * 1000, before.width() * before.height())
      << "NO left another screen";
}

// The display came up with the count of the conversion before, about three quarters done.
TEST_F(SceneScreensDesktopOpenQuestionTest, AConversionShowsItsProgressFromTheStart) {
  window_->screenArrangement().setFtMode(kEdit);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return item("editScreen") != nullptr && item("editScreen")->isVisible(); },
      kDeadlineMs));
  ASSERT_GT(window_->progressInfo().curProgress(), 0) << "no count left from the first open";
  const std::wstring loaded = gTavirelCore.getFileName();
  std::vector<int> countsShown;
  QObject::connect(&window_->screenArrangement(), &ScreenArrangement::showEditViewProgressChanged,
                   [&] {
                     if (window_->screenArrangement().showEditViewProgress()) {
                       countsShown.push_back(window_->progressInfo().curProgress());
                     }
                   });
  bool asked = false;
  ASSERT_TRUE(answerTheQuestion(QStringLiteral("YES"), Road::kDropOnHeaderTab, [&](QQuickItem*) {
    asked = !window_->screenArrangement().showEditViewProgress();
  }));
  EXPECT_TRUE(asked) << "the progress showed behind the question";
  EXPECT_EQ(countsShown, std::vector<int>{0});
  EXPECT_NE(gTavirelCore.getFileName(), loaded);
  EXPECT_FALSE(window_->screenArrangement().showEditViewProgress());
}

INSTANTIATE_TEST_SUITE_P(SceneScreensDesktopOpenQuestion, SceneScreensDesktopOpenQuestionTest,
                         testing::Values(QuestionCase{.name = "EditHeaderTab",
                                                      .ftMode = kEdit,
                                                      .road = Road::kDropOnHeaderTab,
                                                      .paneOpen = false},
                                         QuestionCase{.name = "EditHeaderPane",
                                                      .ftMode = kEdit,
                                                      .road = Road::kDropOnHeaderTab,
                                                      .paneOpen = true},
                                         QuestionCase{.name = "EasyHeaderTab",
                                                      .ftMode = kEasy,
                                                      .road = Road::kDropOnHeaderTab,
                                                      .paneOpen = false},
                                         QuestionCase{.name = "EasyStylePlayPage",
                                                      .ftMode = kEasy,
                                                      .road = Road::kDropOnStylePlayPage,
                                                      .paneOpen = false},
                                         QuestionCase{.name = "EditPianoRoll",
                                                      .ftMode = kEdit,
                                                      .road = Road::kDropOnPianoRoll,
                                                      .paneOpen = false},
                                         QuestionCase{.name = "EditRecentFile",
                                                      .ftMode = kEdit,
                                                      .road = Road::kRecentFile,
                                                      .paneOpen = false},
                                         QuestionCase{.name = "EasyRecentFile",
                                                      .ftMode = kEasy,
                                                      .road = Road::kRecentFile,
                                                      .paneOpen = false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace desktopopenquestion
