/*
 * Drives the main window's developer, settings and track-table slots without a person at the
 * screen. A case triggers an action, emits a signal or calls a slot. The runner installed in SetUp
 * notes the class of each widget dialog and lets the case's own answer edit and close it, while
 * file dialogs are recorded as requests and answered from a list. The outcome is then read back
 * from the form, the settings or the global core, which is shared state that one case puts back by
 * hand.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextEdit>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/CalventoSettings.h"
#include "app/shell/MainWindow.h"
#include "app/widgets/dialogs/dlgConfigAll.h"
#include "app/widgets/dialogs/dlgConfigTrk.h"
#include "app/widgets/views/mainUiCtrl.h"
#include "core/convert/TavirelCore.h"
#include "tests/app/shell/FileActionsHarness.h"
#include "ui_mainwindow.h"

namespace {

// How a case closes a settings dialog, and whether its edit then reaches the core.
struct CloseCase {
  const char* name;
  QDialog::DialogCode code;
  bool changed;
};
// Cancel comes first on purpose: it must leave the core as it was, so the accept round starts from
// the same values and both rounds compare against one baseline.
constexpr CloseCase kCancelThenAccept[] = {{"cancel", QDialog::Rejected, false},
                                           {"accept", QDialog::Accepted, true}};

// The window with its widget dialogs recorded by class and answered by the case.
class MainWindowDeveloperTest : public FileActionsHarness {
 protected:
  void SetUp() override {
    FileActionsHarness::SetUp();
    startQuietly();
    // The runner belongs to the window, so it can be set only once startQuietly has run. It stands
    // in for the modal loop, and its return value is the dialog result the window sees.
    window_->setWidgetDialogRunner([this](QDialog& dialog) {
      dialogs_.push_back(dialog.metaObject()->className());
      // Once one dialog has a parent the flag stays false, so a single check at the end of a case
      // covers every dialog before it.
      parentless_ = parentless_ && dialog.parentWidget() == nullptr;
      return answer_ ? answer_(dialog) : static_cast<int>(QDialog::Rejected);
    });
  }
  Ui::MainWindow& ui() { return window_->ui(); }

  // Collects over the whole case and is not cleared between rounds, so an expected list names
  // every opening in order.
  std::vector<std::string> dialogs_;
  bool parentless_ = true;
  // Left empty, every dialog counts as rejected. An answer has to accept or reject the dialog
  // itself, because the runner only passes its number on.
  std::function<int(QDialog&)> answer_;
};

// The form's actions, the file field and the controller's table signals reach their slots.
TEST_F(MainWindowDeveloperTest, TheFormsSignalsOpenTheirDialogs) {
  ui().actionDevelopInfo->trigger();
  ui().actionDebugDevelopInfoLabelAnalysis->trigger();
  ui().actionBulkCompareTraExport->trigger();
  // The signals are emitted directly, so neither a mouse position nor a filled table is needed to
  // test the connections.
  emit ui().file1Info->mouseDoubleClicked();
  emit window_->widgetController()->signalDoubleClicked_TblTrk(2, 0);
  emit window_->widgetController()->signalDoubleClicked_TblSec(2, 0);
  EXPECT_EQ(dialogs_,
            (std::vector<std::string>{"dlgInfo", "dlgInfo", "dlgBulkCompareTraExport",
                                      "dlgConfigAll", "dlgConfigTrk", "dlgConfigSecTrk"}));
  // An export asks for a file, so it shows up in requests_ and not in dialogs_. The count of one
  // also proves that none of the six openings above asked for a file.
  ui().actionDebugExportAuditionSty->trigger();
  EXPECT_EQ(requests_.size(), 1U);
  ui().file1Info->setPlainText("song.mid");
  ui().clear_Button->click();
  EXPECT_TRUE(ui().file1Info->toPlainText().isEmpty());
}

TEST_F(MainWindowDeveloperTest, DebugExportsAskForAFileAndSayWhenNoneWasChosen) {
  const struct {
    const char* name;
    // A member pointer lets one loop call each slot on the case's window.
    void (MainWindow::*slot)();
    QString caption;
    QString filter;
  } cases[] = {
      {"smf", &MainWindow::onActionDebugExportSMF, "Export SMF for debug",
       "SMF (*.mid);;All Files (*)"},
      {"quantized", &MainWindow::onActionDebugExportSmfQnt, "Export SMF for debug",
       "SMF (*.mid);;All Files (*)"},
      {"audition", &MainWindow::onActionDebugExportAuditionSty,
       "Export Audition Style File for debug", "SMF (*.sty);;All Files (*)"},
  };
  CalventoSettings().setString("file_path", "/start");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Requests are cleared so that index 0 is this round's own. Notices are not, which is why the
    // loop reads the last one and the total is checked after it.
    requests_.clear();
    (window_.get()->*c.slot)();
    ASSERT_EQ(requests_.size(), 1U);
    EXPECT_EQ(requests_[0].kind, MainWindow::FileDialogKind::kSave);
    EXPECT_EQ(requests_[0].caption, c.caption);
    EXPECT_EQ(requests_[0].filter, c.filter);
    EXPECT_EQ(requests_[0].folder, "/start");
    EXPECT_EQ(notices().back(), "file not found!");
  }
  // A chosen file: the core's export answers success and its folder becomes the start.
  answers_.push_back(pathInFolder("debug.mid"));
  // With a file answered, the slot has to store that file's folder over the "/start" set above.
  window_->onActionDebugExportSMF();
  QString stored;
  CalventoSettings().getString("file_path", &stored);
  EXPECT_EQ(stored, QFileInfo(pathInFolder("debug.mid")).path());
  // The three notices are those of the three rounds without a file; the successful export adds
  // none.
  EXPECT_EQ(notices().size(), 3);
}

TEST_F(MainWindowDeveloperTest, ReportsAndBatchToolsOpenTheirDialogsWithoutParent) {
  CalventoSettings().setString("file_path", folder_.path());
  window_->onActionDevelopInfo();
  window_->onActionDevelopInfoRhythmAna();
  window_->onActionDevelopInfoSectionEstimation();
  window_->onActionDevelopInfoLabelAnalysis();
  window_->onActionBulkDevelopInfo();
  window_->onActionBulkCompareTraExport();
  // Four reports share one dialog class, so the list proves how many opened and in what order, not
  // which report each one shows.
  EXPECT_EQ(dialogs_, (std::vector<std::string>{"dlgInfo", "dlgInfo", "dlgInfo", "dlgInfo",
                                                "dlgBulkDevelopInfo", "dlgBulkCompareTraExport"}));
  EXPECT_TRUE(parentless_);
}

// The stored path used to be loaded as whatever URL it named, in every build.
TEST_F(MainWindowDeveloperTest, AQmlReloadTakesOnlyALocalFileOfADeveloperBuild) {
  const QString file = pathInFolder("main.qml");
  QFile qml(file);
  ASSERT_TRUE(qml.open(QIODevice::WriteOnly));
  qml.write("import QtQuick\nItem {}\n");
  // Closing flushes the text to disk before the path is judged.
  qml.close();
  const QUrl local = QUrl::fromLocalFile(file);
  // An empty expected URL means the stored value is refused. "path" and "fileUrl" are two
  // spellings of one file and must give the same URL, while "releaseBuild" differs from "path" in
  // the flag alone.
  const struct {
    const char* name;
    QString stored;
    bool developer;
    QUrl expected;
  } cases[] = {
      {"path", file, true, local},
      {"fileUrl", local.toString(), true, local},
      {"releaseBuild", file, false, QUrl()},
      {"empty", QString(), true, QUrl()},
      {"missing", pathInFolder("gone.qml"), true, QUrl()},
      {"folder", folder_.path(), true, QUrl()},
      {"remote", "https://example.invalid/main.qml", true, QUrl()},
      {"resource", "qrc:/qml/main_2.qml", true, QUrl()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MainWindow::developerQmlSource(c.stored, c.developer), c.expected);
  }
  // This build is no developer build: the scene stays as it was.
  CalventoSettings().setString("dbg_qml_file_path", file);
  QObject* root = window_->qmlRoot();
  window_->onActionDebugReloadQML();
  EXPECT_EQ(window_->qmlRoot(), root);
  // Two null roots would also compare equal, so the check above needs this one.
  EXPECT_NE(root, nullptr);
}

TEST_F(MainWindowDeveloperTest, ADroppedSongInCapitalsOpensAndAFolderBesideItIsIgnored) {
  if (!QFileInfo::exists(kRealSongPath)) GTEST_SKIP() << "package planetblupi-music-midi missing";
  const QString song = pathInFolder("X.MID");
  ASSERT_TRUE(QFile::copy(kRealSongPath, song));
  ASSERT_TRUE(QDir(folder_.path()).mkdir("songs"));
  QMimeData mime;
  // The folder stands first, so a drop handler that looked only at the first URL would fail here.
  mime.setUrls({QUrl::fromLocalFile(pathInFolder("songs")), QUrl::fromLocalFile(song)});
  window_->setFile1Path(&mime);
  EXPECT_EQ(window_->currentFilePaths(), QStringList{song});
  EXPECT_EQ(ui().file1Info->toPlainText(), song);
  EXPECT_EQ(gTavirelCore.getFileName(), L"X");
  EXPECT_TRUE(gTavirelCore.hasBufferForSaveProjectFile());

  // Nothing acceptable in the next drop: the list stays and its song opens again.
  gTavirelCore.clear();
  // Neither path exists on disk. The second has a song's extension, so only its absence can rule
  // it out.
  QMimeData refused;
  refused.setUrls({QUrl::fromLocalFile(pathInFolder("notes.txt")),
                   QUrl::fromLocalFile(pathInFolder("missing.mid"))});
  // The core was cleared just before, so the name X can come back only by opening the listed song
  // again.
  window_->setFile1Path(&refused);
  EXPECT_EQ(window_->currentFilePaths(), QStringList{song});
  EXPECT_EQ(gTavirelCore.getFileName(), L"X");
}

TEST_F(MainWindowDeveloperTest, TheWholeSongDialogWritesItsQuantiseOnlyWhenAccepted) {
  // A copy, not a reference: it is the baseline for both rounds and the value written back at the
  // end, since the core outlives the case.
  const tQntData original = gTavirelCore.getConfig().qntData;
  for (const CloseCase& c : kCancelThenAccept) {
    SCOPED_TRACE(c.name);
    answer_ = [&c](QDialog& dialog) {
      // The cast is unchecked and relies on this slot opening only dlgConfigAll; the class list
      // after the loop confirms it.
      auto& all = static_cast<dlgConfigAll&>(dialog);
      all.chkQnt->setChecked(!all.chkQnt->isChecked());
      // Picks an index other than the current one whatever the start: 0 becomes 1, and 4 becomes
      // 0.
      all.cmbQntLen->setCurrentIndex(all.cmbQntLen->currentIndex() == 0 ? 1 : 0);
      c.code == QDialog::Accepted ? all.accept() : all.reject();
      return all.result();
    };
    window_->receiveFile1DoubleClicked();
    const tQntData now = gTavirelCore.getConfig().qntData;
    EXPECT_EQ(now.qntEnable != original.qntEnable, c.changed);
    EXPECT_EQ(now.qntLen != original.qntLen, c.changed);
  }
  EXPECT_EQ(dialogs_, (std::vector<std::string>{"dlgConfigAll", "dlgConfigAll"}));
  gTavirelCore.getConfig().qntData = original;
}

TEST_F(MainWindowDeveloperTest, ClearEmptiesTheFieldsAndTheFacade) {
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  ASSERT_EQ(window_->prepareSectionPlay(nullptr), kOk);
  // Both fields are filled first, as empty ones would pass the checks without any clearing.
  ui().file1Info->setPlainText("song.mid");
  ui().resultInfo->setPlainText("result");
  window_->clearBuf();
  EXPECT_TRUE(ui().file1Info->toPlainText().isEmpty());
  EXPECT_TRUE(ui().resultInfo->toPlainText().isEmpty());
  EXPECT_FALSE(gTavirelCore.hasBufferForSaveProjectFile());
  EXPECT_EQ(gTavirelCore.getTrkSize(), 0);
  EXPECT_TRUE(window_->needsPreviewRebuild());
}

// Songs become at most sixteen channel tracks; the dialog sees each and writes each back.
TEST_F(MainWindowDeveloperTest, TheTrackDialogWritesEveryTrackBackOnlyWhenAccepted) {
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  ASSERT_EQ(gTavirelCore.getTrkSize(), 16);
  tConfigTrk before;
  // The last of the sixteen tracks, read once before either round.
  gTavirelCore.getConfigTrk(15, before);
  std::vector<int> shownTracks;
  for (const CloseCase& c : kCancelThenAccept) {
    SCOPED_TRACE(c.name);
    answer_ = [&](QDialog& dialog) {
      auto& tracks = static_cast<dlgConfigTrk&>(dialog);
      // Noted before the switch to track 15, so it shows the track the dialog opened on.
      shownTracks.push_back(tracks.cmbTrk->currentIndex());
      tracks.cmbTrk->setCurrentIndex(15);
      // A stored length of 2 selects index 3 and any other length selects index 2, so the choice
      // differs from the stored value.
      tracks.cmbQntLen->setCurrentIndex(static_cast<int>(before.qnt.qntLen == 2 ? 3 : 2));
      // Unlike setChecked, a click also emits clicked, as a user's click would.
      tracks.chkQnt->click();
      c.code == QDialog::Accepted ? tracks.accept() : tracks.reject();
      return tracks.result();
    };
    // The dialog opens on track 5 but the edit is made on track 15, so accepting must write back
    // more than the track that was double-clicked.
    window_->onDoubleClicked_TblTrk(5, 2);
    tConfigTrk after;
    gTavirelCore.getConfigTrk(15, after);
    EXPECT_EQ(after.qnt.qntEnable != before.qnt.qntEnable, c.changed);
    EXPECT_EQ(after.qnt.qntLen != before.qnt.qntLen, c.changed);
  }
  EXPECT_EQ(shownTracks, (std::vector<int>{5, 5}));
}

TEST_F(MainWindowDeveloperTest, TrackChecksChangeTheCoreAndRefreshOnlyAsTheirRuleSays) {
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  window_->widgetController()->refreshTrackTable();
  constexpr int kRow = 3;
  auto* table = qobject_cast<QStandardItemModel*>(ui().tblVwSmfInfo->model());
  ASSERT_NE(table, nullptr);
  // The rounds build on each other, so their order matters. Column 1 sets melody and column 0
  // enables, and turning either on turns the other off: "melodyAgain" starts with the track
  // enabled and ends with melody alone. The table is refilled when melody is turned on, or when a
  // track is enabled with Ctrl held.
  const struct {
    const char* name;
    int column;
    bool checked;
    bool control;
    bool melody;
    bool enabled;
    bool refreshed;
  } cases[] = {
      {"melodyOn", 1, true, false, true, false, true},
      {"melodyOff", 1, false, false, false, false, false},
      {"enable", 0, true, false, false, true, false},
      {"melodyAgain", 1, true, false, true, false, true},
      {"enableWithControl", 0, true, true, false, true, true},
      {"otherColumn", 2, false, false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A marker that only a refill of the table overwrites. The model takes ownership of the item,
    // so nothing is deleted here.
    table->setItem(kRow, 3, new QStandardItem(QStringLiteral("stale")));
    // The slot has no modifier argument, so Ctrl is held by key events around the call.
    if (c.control) QTest::keyPress(window_.get(), Qt::Key_Control, Qt::ControlModifier);
    window_->onItemChanged_TblTrk(kRow, c.column, c.checked);
    if (c.control) QTest::keyRelease(window_.get(), Qt::Key_Control, Qt::NoModifier);
    EXPECT_EQ(gTavirelCore.isSmfTrkMelo(kRow), c.melody);
    EXPECT_EQ(gTavirelCore.isSmfTrkEnable(kRow), c.enabled);
    EXPECT_EQ(table->item(kRow, 3)->text() != "stale", c.refreshed);
  }
  // The modifier state belongs to the application, and a Ctrl left down would reach later cases.
  EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
}

}  // namespace
