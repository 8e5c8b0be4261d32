/*
 * Checks how the re-analysis window asks for consent, signals progress and records its work for
 * undo. Two cases use a bare core, so they reach only the dialog and the path without a song. The
 * third changes the melody choice of one channel of a real song, taps the button and compares the
 * whole project text before, after, and through undo and redo.
 */
#include "app/detail/ReanalyzeSettingWindow.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/detail/AssignPartModel.h"
#include "app/detail/MelodyPartModel.h"
#include "core/convert/TavirelCore.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/EditModelsOverSong.h"
#include "tests/support/RecordingMessageDialog.h"

namespace {

using DetailEdit::ReanalyzeSettingWindow;
using testsupport::RecordingMessageDialog;

TEST(ReanalyzeSettingWindow, AsksBeforeThrowingTheEditsAway) {
  TavirelCore core;
  QUndoStack stack;
  ReanalyzeSettingWindow window(core, nullptr, &stack, nullptr, nullptr);
  // Answer 1 stands for the second button, NO, and 0 for the first, YES, so the same window first
  // refuses and then agrees.
  RecordingMessageDialog dialog(1);
  EXPECT_FALSE(window.isReanalyzeOK());
  dialog.setAnswer(0);
  EXPECT_TRUE(window.isReanalyzeOK());
  ASSERT_EQ(dialog.messages().size(), 2u);
  EXPECT_EQ(dialog.messages()[0].text, "This operation will delete your edit. Do you continue?");
  EXPECT_EQ(dialog.messages()[0].firstButton, "YES");
  EXPECT_EQ(dialog.messages()[0].secondButton, "NO");
}

TEST(ReanalyzeSettingWindow, AFailedReanalysisEndsTheProgressAndPushesNothing) {
  TavirelCore core;
  QUndoStack stack;
  ReanalyzeSettingWindow window(core, nullptr, &stack, nullptr, nullptr);
  RecordingMessageDialog dialog;
  std::vector<std::string> order;
  QObject::connect(&window, &ReanalyzeSettingWindow::signalStartReanalyze,
                   [&] { order.push_back("start"); });
  QObject::connect(&window, &ReanalyzeSettingWindow::signalFinishReanalyze,
                   [&] { order.push_back("finish"); });
  window.onTapReanalyeButton();
  // Without a song there is nothing to analyse: the progress display used to stay on.
  EXPECT_EQ(order, (std::vector<std::string>{"start", "finish"}));
  EXPECT_EQ(stack.count(), 0);
}

TEST(ReanalyzeSettingWindow, AReanalysisWithAMelodyChannelIsOneUndoStep) {
  auto models = testsupport::editModelsOverRestoredSong();
  if (models == nullptr) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  // Later suites of the process read the shared song as analysed, whatever fails here.
  struct RestoreSong {
    ~RestoreSong() { testsupport::restoreAnalysedRealSong(); }
  } restoreSong;
  // Declared after models and restoreSong, so it is destroyed first, while the core it was given
  // still exists; the song is restored next and models goes last.
  ReanalyzeSettingWindow window(models->core, nullptr, &models->undoStack,
                                &models->playerController, models.get());
  window.update();
  const std::string first = models->projectText();
  QList<bool> melody = window.melodyPartModel().validities();
  QList<bool> assign = window.assignPartModel().validities();
  // indexOf gives -1 when every channel is a melody one already; the assertion keeps that from
  // being used as an index.
  const int ch = static_cast<int>(melody.indexOf(false));
  ASSERT_GE(ch, 0);
  melody[ch] = true;
  assign[ch] = false;
  window.melodyPartModel().setValidities(melody);
  window.assignPartModel().setValidities(assign);

  QSignalSpy finished(&window, &ReanalyzeSettingWindow::signalFinishReanalyze);
  window.onTapReanalyeButton();
  ASSERT_EQ(models->undoStack.count(), 1);
  EXPECT_EQ(finished.count(), 1);
  EXPECT_TRUE(models->core.isSmfTrkMelo(ch));
  EXPECT_TRUE(window.melodyPartModel().validities()[ch]);
  const std::string reanalysed = models->projectText();
  EXPECT_NE(reanalysed, first);

  models->undoStack.undo();
  EXPECT_EQ(models->projectText(), first);
  EXPECT_FALSE(window.melodyPartModel().validities()[ch]);
  models->undoStack.redo();
  EXPECT_EQ(models->projectText(), reanalysed);
  // The tap accounts for one signal; undo and redo bring the other two.
  EXPECT_EQ(finished.count(), 3);
}

}  // namespace
