#include <gtest/gtest.h>

#include <QFile>
#include <QQuickItem>
#include <QSGRendererInterface>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "app/qml/QmlDialog.h"
#include "app/shell/CalventoSettings.h"
#include "tests/qml/SceneHost.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/EditModelsOverSong.h"

namespace {

// The dialog layer against the scene's own alert popup: the answer is a key the user presses
// while the question waits.
class SceneDialogTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { qmltest::ensureSceneApplication(QSGRendererInterface::Software); }
  void SetUp() override {
    QFile::remove(CalventoSettings::settingsFilePath());
    host_ = std::make_unique<qmltest::SceneHost>();
    host_->widget().activateWindow();
    host_->widget().setFocus();
    setQmlDialogRoot(host_->probe.root());
    replaced_ = installQmlMessageDialog();
  }
  void TearDown() override {
    setMessageDialogHandler(std::move(replaced_));
    setQmlDialogRoot(nullptr);
    EXPECT_TRUE(host_->qmlWarnings().isEmpty()) << host_->qmlWarnings().join("\n").toStdString();
    host_.reset();
    QFile::remove(CalventoSettings::settingsFilePath());
  }

  // Presses the key once the popup shows; the question's own loop delivers it.
  void pressWhenShown(Qt::Key key) {
    auto* timer = new QTimer(&host_->widget());
    QObject::connect(timer, &QTimer::timeout, [this, timer, key] {
      auto* dialog = qobject_cast<QQuickItem*>(host_->probe.find("alertDialog"));
      if (dialog == nullptr || !dialog->isVisible()) return;
      timer->deleteLater();
      QTest::keyClick(&host_->widget(), key);
    });
    timer->start(20);
  }

  std::unique_ptr<qmltest::SceneHost> host_;
  MessageDialogHandler replaced_;
};

struct KeyCase {
  const char* name;
  Qt::Key key;
  int expected;
};

class SceneDialogKeyTest : public SceneDialogTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(SceneDialogKeyTest, YesNoQuestionAnswersByKey) {
  pressWhenShown(GetParam().key);
  EXPECT_EQ(showMessageDialog(AlertLevelQuestion, "Tavirel",
                              "The current editing data will be lost by this operation. Are you "
                              "sure you want to continue?",
                              "YES", "NO"),
            GetParam().expected);
  auto* dialog = qobject_cast<QQuickItem*>(host_->probe.find("alertDialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->property("captions").toStringList(), (QStringList{"NO", "YES"}));
  EXPECT_EQ(dialog->property("defaultIndex").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, SceneDialogKeyTest,
                         testing::Values(KeyCase{"EscapeSaysNo", Qt::Key_Escape, 1},
                                         KeyCase{"ReturnSaysYes", Qt::Key_Return, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneDialogTest, AnErrorShowsAtOnceWithItsLevelAndOneButton) {
  EXPECT_EQ(showMessageDialog(AlertLevelError, "Tavirel", "File not found!.", "OK", "OK"), 0);
  auto* dialog = qobject_cast<QQuickItem*>(host_->probe.find("alertDialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->property("alertLevel").toInt(), 3);
  EXPECT_EQ(dialog->property("message").toString(), "File not found!.");
  EXPECT_EQ(dialog->property("captions").toStringList(), QStringList{"OK"});
}

// The section editor's question reaches the scene's own popup, and the key the user presses
// decides: Escape keeps Main A and its Fill, Return removes both in one undo step.
TEST_F(SceneDialogTest, RemovingAMainWithItsFillAsksInThePopup) {
  // The scene host has chosen the device systems already: the models take the ones it has.
  TavirelCore* core = testsupport::analysedRealSong();
  if (core == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  testsupport::restoreAnalysedRealSong();
  auto models = std::make_unique<testsupport::EditModelsOverSong>(*core);
  models->showOpenedSong();
  constexpr int kMainA = 0;
  constexpr int kFillAA = 4;
  auto exists = [&](int section) {
    unsigned long start = 0, end = 0;
    return models->core.getSecArea(section, start, end);
  };
  ASSERT_TRUE(exists(kMainA) && exists(kFillAA));

  pressWhenShown(Qt::Key_Escape);
  models->sectionEditor.removeSection(kMainA);
  EXPECT_TRUE(exists(kMainA) && exists(kFillAA));
  EXPECT_EQ(models->undoStack.count(), 0);

  pressWhenShown(Qt::Key_Return);
  models->sectionEditor.removeSection(kMainA);
  EXPECT_FALSE(exists(kMainA) || exists(kFillAA));
  EXPECT_EQ(models->undoStack.count(), 1);
  auto* dialog = qobject_cast<QQuickItem*>(host_->probe.find("alertDialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->property("message").toString(),
            "Deleting MainA will also delete FillA at the same time. Are you sure you want to "
            "continue?");
}

}  // namespace
