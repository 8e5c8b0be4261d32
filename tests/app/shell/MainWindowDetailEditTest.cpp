/*
 * Drives the detail-edit window, its parameter popup and the re-analysis popup through the main
 * window, partly by calling models and slots, partly by sending keys and clicks to the QML scene.
 * Edits pass from the window's models into the shared core gTavirelCore, so the tests compare the
 * models, the core's project text and the undo stack with one another. All but the voice list test
 * begin with openSong(), which starts the window and loads the song. Tests that send keys or
 * clicks must also show the window and wait until it is exposed before the first event.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <string>

#include "app/detail/AssignPartModel.h"
#include "app/detail/DetailEditWindow.h"
#include "app/detail/DetailParameter.h"
#include "app/detail/DetailParameterModel.h"
#include "app/detail/DetailParameterWindow.h"
#include "app/detail/MelodyPartModel.h"
#include "app/detail/PartAssignTableModel.h"
#include "app/detail/PartChSettingModel.h"
#include "app/detail/ReanalyzeSettingWindow.h"
#include "app/detail/SMFMixerModel.h"
#include "tests/app/shell/MainWindowHarness.h"
#include "tests/support/RecordingMessageDialog.h"
#include "tests/support/projectText.h"

namespace {

// The detail-edit and re-analysis windows as the main window wires them.
class MainWindowDetailEditTest : public MainWindowHarness {
 protected:
  // The voice list test writes a real file that start() picks up, so it is removed here, or a
  // later start could find it. Where no file was written, QFile::remove just returns false.
  void TearDown() override {
    MainWindowHarness::TearDown();
    QFile::remove(CalventoSettings::voiceListFilePath());
  }
  // Starts the window itself, so a test that calls this doesn't call start() as well. It returns
  // void because the GTEST_SKIP and ASSERT macros leave a function with a plain return.
  void openSong() {
    if (!QFileInfo::exists(kRealSongPath)) GTEST_SKIP() << "package planetblupi-music-midi missing";
    start();
    ASSERT_EQ(window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(kRealSongPath)}), 1);
  }
  static std::string projectText() { return testsupport::projectText(gTavirelCore); }
  // Read from the core rather than from the window's mixer model, so that a check on it shows the
  // edit got through.
  static int songVolume(int ch) {
    return gTavirelCore.getMixerEditorForSmf()
        .snapshot()
        .mixEdit.ch[static_cast<size_t>(ch)]
        .volume;
  }
  DetailEdit::DetailEditWindow& detail() { return *window_->detailEditWindow(); }
};

TEST_F(MainWindowDetailEditTest, AUserVoiceListReplacesTheBuiltInOneAtStartWhenItHoldsVoices) {
  struct Case {
    const char* name;
    const char* text;
    QStringList expected;  // empty: the built-in list stays
  };
  // The first case also fixes how names are shown: "Basic Bright Keys" in the file is expected as
  // "Bright Keys", without its first word. The second has a group but no voice, which must not
  // leave the user with an empty list.
  const Case cases[] = {
      {.name = "two voices",
       .text = "[parser version 0001]\n[g1]Keys\n[p2,4,0,112]Basic Bright Keys\n"
               "[p2,5,0,0]Basic Soft Keys\n",
       .expected = {"Bright Keys", "Soft Keys"}},
      {.name = "no voice", .text = "[parser version 0001]\n[g1]Keys\n", .expected = {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(CalventoSettings::voiceListFilePath()).path()));
    // Truncate drops the previous case's text, and the file is closed before start() so that its
    // contents are on disk when the window looks for them.
    QFile file(CalventoSettings::voiceListFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.text);
    file.close();
    start();
    const QStringList names = detail().smfMixerModel().allVoiceListStr();
    if (c.expected.isEmpty()) {
      EXPECT_GT(names.size(), 100);
      EXPECT_TRUE(names.contains("Acoustic Grand Piano")) << names.value(0).toStdString();
    } else {
      EXPECT_EQ(names, c.expected);
    }
    // The list is taken in at the start, so each case needs a window of its own.
    window_.reset();
  }
}

TEST_F(MainWindowDetailEditTest, CancelPutsTheSongMixerBackAndOkIsOneUndoStep) {
  openSong();
  // The opened song is in the window's models before it first opens.
  const QStringList cells = detail().partAssignTableModel().partAssignTable();
  // At least one cell must hold text, or an empty table would pass for a loaded song.
  EXPECT_GT(cells.size() - cells.count(QString()), 0);
  const std::string opened = projectText();

  window_->slotOpenDetailEditWindow();
  ASSERT_TRUE(detail().isOpen());
  DetailEdit::SMFMixerModel& mixer = detail().smfMixerModel();
  const int original = songVolume(2);
  // Always differs from the original: 40 becomes 41 and anything else becomes 40. Otherwise an
  // edit that did nothing could pass.
  const int edited = original == 40 ? 41 : 40;
  mixer.updateVolume(2, edited);
  // The core has the new volume before OK is pressed, so Cancel has to restore it and not merely
  // drop a pending value.
  EXPECT_EQ(songVolume(2), edited);
  QSignalSpy cancelled(&detail(), &DetailEdit::DetailEditWindow::signalCancelButton);
  mixer.onTapCancelButton();
  EXPECT_EQ(cancelled.count(), 1);
  EXPECT_FALSE(detail().isOpen());
  EXPECT_EQ(songVolume(2), original);
  EXPECT_EQ(window_->undoStack().count(), 0);
  // The whole project text is compared, which also catches a leftover outside the one volume.
  EXPECT_EQ(projectText(), opened);

  window_->slotOpenDetailEditWindow();
  ASSERT_TRUE(detail().isOpen());
  mixer.updateVolume(2, edited);
  // A second edit of another kind, so that the single undo step below shows OK gathers them all.
  mixer.updatePro(2, 20);
  mixer.onTapOKButton();
  EXPECT_FALSE(detail().isOpen());
  ASSERT_EQ(window_->undoStack().count(), 1);
  const std::string accepted = projectText();
  EXPECT_NE(accepted, opened);
  window_->undoStack().undo();
  EXPECT_EQ(projectText(), opened);
  // Undo has to refresh the mixer model too, since matching project text alone says nothing about
  // what the window shows.
  EXPECT_EQ(mixer.volumeList()[2], original);
  window_->undoStack().redo();
  EXPECT_EQ(projectText(), accepted);
  EXPECT_EQ(mixer.volumeList()[2], edited);
}

// Return confirms the window unless a number field has the focus; there it only ends the
// typing, and a typed number out of range reaches the mixer as -1 and then as its bound.
// Escape and closing the window cancel.
TEST_F(MainWindowDetailEditTest, KeysOfTheWindowConfirmCancelAndEndTheTyping) {
  openSong();
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  auto* view = window_->quickWidget()->rootObject()->findChild<QQuickWindow*>("detailEditWindow");
  ASSERT_NE(view, nullptr);
  // Returns a bool so that the caller can assert on it; key events are sent only once the view is
  // exposed.
  auto openView = [&] {
    window_->slotOpenDetailEditWindow();
    return detail().isOpen() && QTest::qWaitForWindowExposed(view);
  };
  ASSERT_TRUE(openView());
  auto* msb = qobject_cast<QQuickItem*>(
      findQuickItemByObjectName(view->contentItem(), QStringLiteral("voiceMsb4Input")));
  ASSERT_NE(msb, nullptr);
  QSignalSpy edits(&detail(), &DetailEdit::DetailEditWindow::signalEdit);
  msb->forceActiveFocus();
  // With the old number selected, the typed digits replace it instead of being added to it.
  QMetaObject::invokeMethod(msb, "selectAll");
  for (const char digit : {'3', '0', '0'}) QTest::keyClick(view, digit);
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_FALSE(msb->hasActiveFocus());
  EXPECT_TRUE(detail().isOpen());
  // Typing 300 gives two edits for channel index 4: first -1 for the number out of range, then
  // 127, the upper bound.
  ASSERT_EQ(edits.count(), 2);
  EXPECT_EQ(edits[0][0].value<char>(), 4);
  EXPECT_EQ(edits[0][1].value<char>(), 0);
  // Whether plain char is signed depends on the platform, so -1 is compared as the unsigned byte
  // 255.
  EXPECT_EQ(static_cast<unsigned char>(edits[0][2].value<char>()), 255);
  EXPECT_EQ(edits[1][2].value<char>(), 127);
  EXPECT_EQ(detail().smfMixerModel().voiceMsbList()[4], 127);

  // The field lost the focus with the first Return, so this one confirms the window and makes the
  // undo step.
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_FALSE(detail().isOpen());
  EXPECT_EQ(window_->undoStack().count(), 1);

  QSignalSpy cancelled(&detail(), &DetailEdit::DetailEditWindow::signalCancelButton);
  ASSERT_TRUE(openView());
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_FALSE(detail().isOpen());
  EXPECT_EQ(cancelled.count(), 1);
  ASSERT_TRUE(openView());
  view->close();
  EXPECT_FALSE(detail().isOpen());
  EXPECT_EQ(cancelled.count(), 2);
  // Still the one step from the confirmed edit: neither Escape nor closing added another.
  EXPECT_EQ(window_->undoStack().count(), 1);
}

TEST_F(MainWindowDetailEditTest, TransportButtonsOfTheWindowReachTheScenesTransport) {
  openSong();
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  QObject* root = window_->quickWidget()->rootObject();
  auto* view = root->findChild<QQuickWindow*>("detailEditWindow");
  ASSERT_NE(view, nullptr);
  window_->slotOpenDetailEditWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  // The signal is declared in QML and has no C++ member to point at, hence the string form.
  QSignalSpy transport(root, SIGNAL(transportControl(QString)));
  for (const char* button : {"songRewind", "songForward", "songBack"}) {
    QObject* item = findQuickItemByObjectName(view->contentItem(), button);
    ASSERT_NE(item, nullptr) << button;
    // Emits the button's clicked signal directly, so neither its position nor the focus matters.
    // The order of the names above fixes the order of the commands checked below.
    QMetaObject::invokeMethod(item, "clicked");
  }
  ASSERT_EQ(transport.count(), 3);
  EXPECT_EQ(transport[0][0].toString(), "rewind");
  EXPECT_EQ(transport[1][0].toString(), "ff");
  EXPECT_EQ(transport[2][0].toString(), "back");
}

TEST_F(MainWindowDetailEditTest, ReturnInTheReanalysisPopupAsksFirstAndNoKeepsItOpen) {
  openSong();
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  auto* popup = window_->quickWidget()->rootObject()->findChild<QQuickItem*>("reanalyzePopup");
  ASSERT_NE(popup, nullptr);
  QMetaObject::invokeMethod(popup, "open");
  ASSERT_TRUE(popup->isVisible());
  // The status is 2 while the popup is open and must be back at 0 once the re-analysis is
  // accepted.
  EXPECT_EQ(window_->screenArrangement().uiStatus(), 2);

  testsupport::RecordingMessageDialog dialog(1);  // "NO"
  // This popup is an item in the main window's scene, not a window of its own, so the keys go to
  // the quick widget.
  window_->quickWidget()->setFocus();
  QTest::keyClick(window_->quickWidget(), Qt::Key_Return);
  ASSERT_EQ(dialog.messages().size(), 1u);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(window_->undoStack().count(), 0);

  dialog.setAnswer(0);  // "YES"
  QTest::keyClick(window_->quickWidget(), Qt::Key_Return);
  // The dialog keeps earlier messages, so two means that the second Return asked exactly once
  // more.
  EXPECT_EQ(dialog.messages().size(), 2u);
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(window_->screenArrangement().uiStatus(), 0);
  EXPECT_EQ(window_->undoStack().count(), 1);
}

// A part-table cell opens the parameter popup on its section and channel; Escape closes only
// the popup, and a section edit closes it too.
TEST_F(MainWindowDetailEditTest, ACellOpensTheParameterPopupOverTheWindow) {
  constexpr int kMainA = 0;
  constexpr int kMainAColumn = 3;
  constexpr int kColumns = 15;
  openSong();
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  auto* view = window_->quickWidget()->rootObject()->findChild<QQuickWindow*>("detailEditWindow");
  ASSERT_NE(view, nullptr);
  window_->slotOpenDetailEditWindow();
  ASSERT_TRUE(detail().isOpen() && QTest::qWaitForWindowExposed(view));
  // The table is one flat list, row by row, with 15 columns to a channel: channel 2 in Main A is
  // cell 2 * 15 + 3 = 33.
  const QStringList table = detail().partAssignTableModel().partAssignTable();
  int channel = 0;
  while (channel < 16 && table[channel * kColumns + kMainAColumn].isEmpty()) ++channel;
  ASSERT_LT(channel, 16) << "no channel carries a part in Main A";
  auto* cell = qobject_cast<QQuickItem*>(findQuickItemByObjectName(
      view->contentItem(), QStringLiteral("partCell%1").arg(channel * kColumns + kMainAColumn)));
  ASSERT_NE(cell, nullptr);

  DetailEdit::DetailParameterWindow& popup = *window_->detailParameterWindow();
  // The click takes window coordinates, so the cell's centre is mapped out of the item's own.
  const QPoint centre = cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2)).toPoint();
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre);
  ASSERT_TRUE(popup.isOpen());
  ASSERT_NE(popup.model().parameter(), nullptr);
  EXPECT_EQ(popup.model().parameter()->getSec(), kMainA);
  EXPECT_EQ(popup.model().property("trackIndex").toInt(), channel);
  auto* ok = qobject_cast<QQuickItem*>(
      findQuickItemByObjectName(view->contentItem(), QStringLiteral("detailParameterOk")));
  // Waits for the popup's OK button to show, so that Escape arrives when the popup is really on
  // screen.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ok != nullptr && ok->isVisible(); }, 3000));

  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_FALSE(popup.isOpen());
  EXPECT_TRUE(detail().isOpen());

  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre);
  ASSERT_TRUE(popup.isOpen());
  // Goes through the section editor, not the window, and removes the very part the popup is
  // showing.
  window_->sectionEditor().removePart(kMainA, channel);
  EXPECT_FALSE(popup.isOpen());
}

TEST_F(MainWindowDetailEditTest, SectionEditsAndTheirUndoStepsRefreshTheWindowsPartTable) {
  constexpr int kMainA = 0;
  constexpr int kMainAColumn = 3;
  constexpr int kColumns = 15;
  openSong();
  // Builds a fresh table from the core as the reference. The window's own model is never updated
  // by the test, so a match means the edit refreshed it.
  auto fromCore = [] {
    PartAssignTableModel table(gTavirelCore);
    table.update();
    return table.partAssignTable();
  };
  const QStringList before = detail().partAssignTableModel().partAssignTable();
  ASSERT_EQ(before, fromCore());
  int channel = 0;
  while (channel < 16 && before[channel * kColumns + kMainAColumn].isEmpty()) ++channel;
  ASSERT_LT(channel, 16) << "no channel carries a part in Main A";

  window_->sectionEditor().removePart(kMainA, channel);
  ASSERT_EQ(window_->undoStack().count(), 1);
  const QStringList removed = detail().partAssignTableModel().partAssignTable();
  EXPECT_TRUE(removed[channel * kColumns + kMainAColumn].isEmpty());
  EXPECT_EQ(removed, fromCore());
  window_->undoStack().undo();
  EXPECT_EQ(detail().partAssignTableModel().partAssignTable(), before);
  window_->undoStack().redo();
  EXPECT_EQ(detail().partAssignTableModel().partAssignTable(), removed);
}

// A cell showing a part the user has just chosen for some channel is greyed and takes no click.
TEST_F(MainWindowDetailEditTest, ACellWhosePartIsAboutToMoveTakesNoClick) {
  constexpr int kColumns = 15;
  constexpr int kBassIndex = 2;
  openSong();
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  auto* view = window_->quickWidget()->rootObject()->findChild<QQuickWindow*>("detailEditWindow");
  ASSERT_NE(view, nullptr);
  window_->slotOpenDetailEditWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  // The first bass cell in the flat list, or -1 if the song has none. Dividing by 15 gives its
  // channel: cell 33 is in row 2, so the part is chosen for channel 3, and row 15 wraps to 0.
  const int bass =
      static_cast<int>(detail().partAssignTableModel().partAssignTable().indexOf("Bs"));
  ASSERT_GE(bass, 0);
  // Chosen for the next channel, so the cell's own row stays uncovered.
  detail().partChSettingModel().setChPartList((bass / kColumns + 1) % 16, kBassIndex);
  detail().partAssignTableModel().setRemoveScheduledColor(
      detail().partChSettingModel().getSelectedPartList());
  detail().partAssignTableModel().update();
  // Without the mark in place, the ignored click below would prove nothing about greyed cells.
  ASSERT_TRUE(detail().partAssignTableModel().isRemoveScheduledColor()[bass]);

  auto* cell = qobject_cast<QQuickItem*>(
      findQuickItemByObjectName(view->contentItem(), QStringLiteral("partCell%1").arg(bass)));
  ASSERT_NE(cell, nullptr);
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier,
                    cell->mapToScene(QPointF(cell->width() / 2, cell->height() / 2)).toPoint());
  EXPECT_FALSE(window_->detailParameterWindow()->isOpen());
}

TEST_F(MainWindowDetailEditTest, AFinishedReanalysisRefreshesTheWindowsModels) {
  openSong();
  DetailEdit::ReanalyzeSettingWindow& settings = *window_->reanalyzeSettingWindow();
  settings.update();
  QList<bool> melody = settings.melodyPartModel().validities();
  QList<bool> assign = settings.assignPartModel().validities();
  // Picks a channel that is not yet melody, so that switching it on is a change the refreshed
  // models can show.
  const int ch = static_cast<int>(melody.indexOf(false));
  ASSERT_GE(ch, 0);
  melody[ch] = true;
  assign[ch] = false;
  settings.melodyPartModel().setValidities(melody);
  settings.assignPartModel().setValidities(assign);
  // The detail window must still hold the old choice here, or the check after the analysis would
  // pass without a refresh.
  ASSERT_FALSE(detail().melodyPartModel().validities()[ch]);

  // The scene keeps drawing while the analysis runs on the window's thread.
  window_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  int frames = 0;
  QObject::connect(window_->quickWidget()->quickWindow(), &QQuickWindow::afterRendering,
                   window_.get(), [&frames] { ++frames; });
  settings.onTapReanalyeButton();
  // The frame count is only reported; no expectation rests on it.
  RecordProperty("FramesDuringReanalysis", frames);
  std::printf("frames rendered during the re-analysis: %d\n", frames);
  ASSERT_EQ(window_->undoStack().count(), 1);
  EXPECT_TRUE(detail().melodyPartModel().validities()[ch]);
  EXPECT_FALSE(detail().assignPartModel().validities()[ch]);
  EXPECT_EQ(window_->screenArrangement().showEditViewProgress(), false);
}

// The parameter popup speaks of one section and channel of the data that was there: every
// open request closes it, one that fails included.
TEST_F(MainWindowDetailEditTest, EveryOpenClosesTheParameterPopup) {
  openSong();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString broken = folder.filePath(QStringLiteral("broken.mid"));
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a song");
  file.close();
  testsupport::RecordingMessageDialog dialog(0);  // "YES" to losing the edits
  DetailEdit::DetailParameterWindow& popup = *window_->detailParameterWindow();

  // Opened by its flag alone, since only the closing is tested and no cell is needed.
  popup.setIsOpen(true);
  ASSERT_EQ(window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(kRealSongPath)}), 1);
  EXPECT_FALSE(popup.isOpen());

  popup.setIsOpen(true);
  // The result is left unchecked because the popup has to close whether or not the file loads.
  window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(broken)});
  EXPECT_FALSE(popup.isOpen());
}

}  // namespace
