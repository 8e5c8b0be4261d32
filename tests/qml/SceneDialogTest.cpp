/*
 * Checks the scene's popups by the keys and clicks that answer them. The first cases ask through
 * showMessageDialog, whose handler the fixture replaces with the scene's own, and through the
 * section editor over a real song. The later ones set the transfer window's models directly and
 * watch both the popups and the signals the scene's root sends back. A key for a waiting question
 * has to be arranged before the question is asked, because the call returns only with the answer.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QQuickItem>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QTest>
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
    // Settings are removed before the host is built and again after it is gone, so no case starts
    // from what another one stored.
    QFile::remove(CalventoSettings::settingsFilePath());
    host_ = std::make_unique<qmltest::SceneHost>();
    // Key events need a scene that has the keyboard, so the widget is activated and focused before
    // any case presses one.
    host_->widget().activateWindow();
    host_->widget().setFocus();
    // The dialog layer is given this host's root before its handler is installed; TearDown takes
    // both back before the host is destroyed.
    setQmlDialogRoot(host_->probe.root());
    replaced_ = installQmlMessageDialog();
  }
  void TearDown() override {
    setMessageDialogHandler(std::move(replaced_));
    setQmlDialogRoot(nullptr);
    // The warnings are kept by the host, so they are read before it is reset. One QML warning
    // fails the case, whatever else it checked.
    EXPECT_TRUE(host_->qmlWarnings().isEmpty()) << host_->qmlWarnings().join("\n").toStdString();
    host_.reset();
    QFile::remove(CalventoSettings::settingsFilePath());
  }

  void pressWhenShown(Qt::Key key) { host_->probe.pressWhenShown("alertDialog", key); }

  std::unique_ptr<qmltest::SceneHost> host_;
  // The handler that was in place before SetUp, held here so TearDown can hand it back.
  MessageDialogHandler replaced_;
};

// `expected` is the position of the chosen caption in the call's order, YES then NO: Return gives
// 0 and Escape gives 1.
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
  // The popup object outlives its answer, so its properties can still be read once it is hidden.
  auto* dialog = qobject_cast<QQuickItem*>(host_->probe.find("alertDialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isVisible());
  // The popup lists the captions the other way round from the call, so its default index 1 is YES,
  // while the call reports YES as 0.
  EXPECT_EQ(dialog->property("captions").toStringList(), (QStringList{"NO", "YES"}));
  EXPECT_EQ(dialog->property("defaultIndex").toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, SceneDialogKeyTest,
                         testing::Values(KeyCase{"EscapeSaysNo", Qt::Key_Escape, 1},
                                         KeyCase{"ReturnSaysYes", Qt::Key_Return, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneDialogTest, AnErrorShowsAtOnceWithItsLevelAndOneButton) {
  // No key is arranged here: the call has to return 0 by itself and leave the popup open, or the
  // case would hang.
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
  // The cases edit the core itself, so the song is put back to its analysed state before the
  // models are built on it.
  testsupport::restoreAnalysedRealSong();
  auto models = std::make_unique<testsupport::EditModelsOverSong>(*core);
  models->showOpenedSong();
  constexpr int kMainA = 0;
  constexpr int kFillAA = 4;
  // Only the return value matters; the start and end ticks are asked for because the call needs
  // somewhere to put them.
  auto exists = [&](int section) {
    unsigned long start = 0, end = 0;
    return models->core.getSecArea(section, start, end);
  };
  // Both sections must be there at first, or their absence after the removal would prove nothing.
  ASSERT_TRUE(exists(kMainA) && exists(kFillAA));

  pressWhenShown(Qt::Key_Escape);
  models->sectionEditor.removeSection(kMainA);
  EXPECT_TRUE(exists(kMainA) && exists(kFillAA));
  // A refused removal must leave no undo step either, not just the sections in place.
  EXPECT_EQ(models->undoStack.count(), 0);

  pressWhenShown(Qt::Key_Return);
  models->sectionEditor.removeSection(kMainA);
  // The negated "or" demands that both are gone; a count of 1 below then shows that one undo step
  // covers the pair.
  EXPECT_FALSE(exists(kMainA) || exists(kFillAA));
  EXPECT_EQ(models->undoStack.count(), 1);
  auto* dialog = qobject_cast<QQuickItem*>(host_->probe.find("alertDialog"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->property("message").toString(),
            "Deleting MainA will also delete FillA at the same time. Are you sure you want to "
            "continue?");
}

// The popups of sending to the instrument, driven through the transfer window's models the way
// its worker drives them; the answers come from the user's clicks and keys.
class SceneTransferDialogsTest : public SceneDialogTest {
 protected:
  FileTransferWindow& transfer() { return host_->fileTransferWindow; }
  QObject* root() { return host_->probe.root(); }
  // An item that is not found reads as not shown, the same as a hidden one.
  bool shown(const char* objectName) {
    auto* item = qobject_cast<QQuickItem*>(host_->probe.find(objectName));
    return item != nullptr && item->isVisible();
  }
  QString text(const char* objectName) {
    QObject* item = host_->probe.find(objectName);
    // A placeholder keeps a missing object apart from one whose text is empty.
    return item == nullptr ? QStringLiteral("<missing>") : item->property("text").toString();
  }
  // The key goes to the widget and not to a popup, so the scene's own focus decides which item
  // takes it.
  void press(Qt::Key key) { QTest::keyClick(&host_->widget(), key); }
};

TEST_F(SceneTransferDialogsTest, TheSameFileQuestionAnswersForTheTypedName) {
  QSignalSpy send(root(), SIGNAL(exportStyleToInstrument(QString)));
  QSignalSpy overwrite(root(), SIGNAL(exportStyleToInstrumentSameFileOK(QString)));
  QSignalSpy keep(root(), SIGNAL(cancelStyleToInstrumentSameFile()));
  QMetaObject::invokeMethod(root(), "clickedStackViewMenu", Q_ARG(QVariant, 3));
  // The export view must have come to rest at x = 0 before its button is clicked, since the click
  // is aimed at a place.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        auto* view = qobject_cast<QQuickItem*>(host_->probe.find("styleExportView"));
        return view != nullptr && view->x() == 0;
      },
      3000));
  // The field holds the bare name, and the signal carries it with the suffix: "Ballad 2" becomes
  // "Ballad 2.sty".
  host_->probe.find("styleNameField")->setProperty("text", "Ballad 2");
  host_->probe.click("sendToInstrumentButton");
  ASSERT_EQ(send.count(), 1);
  EXPECT_EQ(send.at(0).at(0).toString(), "Ballad 2.sty");

  // The model is shown directly, with no transfer running, and the name sent on OK must still be
  // the one typed above.
  transfer().sameFileNotify().setVisible(true);
  ASSERT_TRUE(shown("fileTransferSameFileDialog"));
  host_->probe.click("fileTransferSameFileOk");
  ASSERT_EQ(overwrite.count(), 1);
  EXPECT_EQ(overwrite.at(0).at(0).toString(), "Ballad 2.sty");
  EXPECT_FALSE(transfer().sameFileNotify().visible());
  EXPECT_FALSE(shown("fileTransferSameFileDialog"));
  EXPECT_EQ(keep.count(), 0);

  transfer().sameFileNotify().setVisible(true);
  press(Qt::Key_Escape);
  EXPECT_EQ(keep.count(), 1);
  // Escape counts as keeping the file, so the overwrite count stays at 1.
  EXPECT_EQ(overwrite.count(), 1);
  EXPECT_FALSE(transfer().sameFileNotify().visible());

  // The Cancel button must act as Escape did, and Return as the OK button did, which brings each
  // count to 2.
  transfer().sameFileNotify().setVisible(true);
  host_->probe.click("fileTransferSameFileCancel");
  EXPECT_EQ(keep.count(), 2);
  transfer().sameFileNotify().setVisible(true);
  press(Qt::Key_Return);
  EXPECT_EQ(overwrite.count(), 2);
}

// While the transfer runs the popup cannot be put away, so the export view stays covered.
TEST_F(SceneTransferDialogsTest, TheProgressPopupClosesOnlyOnceFinished) {
  ProgressBarDialogModel& progress = transfer().progressNotify();
  // At count 1 the transfer is still running: the bar stands at 1, the OK button is hidden and
  // neither key closes the popup.
  progress.setProgressCnt(1);
  progress.setVisible(true);
  ASSERT_TRUE(shown("fileTransferProgressDialog"));
  EXPECT_EQ(text("fileTransferProgressText"),
            QString::fromUtf8("Save to Instrument is processing\u2026"));
  EXPECT_FALSE(shown("fileTransferProgressOk"));
  EXPECT_EQ(host_->probe.find("fileTransferProgressBar")->property("value").toDouble(), 1.0);
  press(Qt::Key_Escape);
  press(Qt::Key_Return);
  EXPECT_TRUE(progress.visible());

  // Count 3 is the finished state, which changes the text, brings the OK button and lets Return
  // close the popup.
  progress.setProgressCnt(3);
  EXPECT_EQ(text("fileTransferProgressText"), "Save to Instrument finished.");
  ASSERT_TRUE(shown("fileTransferProgressOk"));
  press(Qt::Key_Return);
  EXPECT_FALSE(progress.visible());
  EXPECT_FALSE(shown("fileTransferProgressDialog"));

  // The count is still 3, so the popup opens finished and its button can be clicked straight away.
  progress.setVisible(true);
  host_->probe.click("fileTransferProgressOk");
  EXPECT_FALSE(progress.visible());
}

TEST_F(SceneTransferDialogsTest, ErrorPopupsShowTheirTextPlainAndClose) {
  // Text from the conversion core or the instrument is never read as markup.
  transfer().generalError().setVisible(true);
  transfer().generalError().setMessage("<b>over memory size</b>");
  ASSERT_TRUE(shown("fileTransferGeneralError"));
  auto* message = host_->probe.find("fileTransferGeneralErrorText");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->property("text").toString(), "<b>over memory size</b>");
  // The tags would also survive in the text property of a rich text item, so the format is checked
  // as well.
  EXPECT_EQ(message->property("textFormat").toInt(), Qt::PlainText);
  press(Qt::Key_Escape);
  EXPECT_FALSE(transfer().generalError().visible());

  transfer().midiPortError().setVisible(true);
  ASSERT_TRUE(shown("fileTransferMidiPortError"));
  EXPECT_FALSE(text("fileTransferMidiPortErrorText").isEmpty());
  host_->probe.click("fileTransferMidiPortErrorOk");
  EXPECT_FALSE(transfer().midiPortError().visible());

  // All four popups are opened together, so the one close call has to put away each of them.
  transfer().generalError().setVisible(true);
  transfer().midiPortError().setVisible(true);
  transfer().progressNotify().setVisible(true);
  transfer().sameFileNotify().setVisible(true);
  transfer().closeFileTransferWindow();
  for (const char* popup : {"fileTransferGeneralError", "fileTransferMidiPortError",
                            "fileTransferProgressDialog", "fileTransferSameFileDialog"}) {
    EXPECT_FALSE(shown(popup)) << popup;
  }
}

}  // namespace
