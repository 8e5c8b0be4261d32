#pragma once

// The window with its file dialogs and popups replaced: every dialog request is recorded and
// answered from a list of paths (none left: cancelled), every popup goes to a stub root that
// answers questions with the caption it is told. A real analysed song is put into the facade
// from a project file made once per process.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <vector>

#include "app/qml/QmlDialog.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "tests/app/shell/MainWindowHarness.h"
#include "tests/support/AnalysedRealSong.h"
#include "tests/support/StubDialogRoot.h"

class FileActionsHarness : public MainWindowHarness {
 protected:
  void SetUp() override {
    MainWindowHarness::SetUp();
    ASSERT_TRUE(folder_.isValid());
  }
  void TearDown() override {
    setQmlDialogRoot(nullptr);
    MainWindowHarness::TearDown();
  }

  // Both events of a first start go out on the window's first ticks; the deadline is for an
  // instrumented build on a busy machine.
  static constexpr int kFirstStartEventsDeadlineMs = 30000;

  // A first start that has sent its own two events already, so a case counts only its own.
  // Files on the command line open on the timer's first tick, with the stubs in place.
  void startQuietly(const QStringList& arguments = {"tavirel"}) {
    CalventoSettings().setString("userID", "2020_01_02_03_04_05_006");
    start(arguments);
    setQmlDialogRoot(&stub_);
    window_->setFileChooser([this](const MainWindow::FileRequest& request) {
      requests_.push_back(request);
      if (answers_.empty()) return QString();
      const QString path = answers_.front();
      answers_.pop_front();
      return path;
    });
    ASSERT_TRUE(server_.waitForRequests(2, kFirstStartEventsDeadlineMs));
  }

  // The shared analysed song, as a project the window's facade opens: false (the case is
  // skipped) when the song package is missing.
  bool loadRealSong() {
    // Removed with the folder at exit.
    static QTemporaryDir projectFolder;
    static const QString project = [] {
      TavirelCore* song = testsupport::analysedRealSong();
      if (song == nullptr || !projectFolder.isValid()) return QString();
      // The project holds the analysed state whatever an earlier suite left behind.
      testsupport::restoreAnalysedRealSong();
      const QString path = projectFolder.filePath(QStringLiteral("real-song.tvp"));
      return song->saveXmlZlibProject(path.toStdWString()) == kOk ? path : QString();
    }();
    if (project.isEmpty()) return false;
    int mode = -1;
    EXPECT_EQ(gModelModeMngr.openXmlZlibProject(project.toStdWString(), mode), kOk)
        << gTavirelCore.getStrErr();
    return gTavirelCore.hasBufferForSaveProjectFile();
  }

  // Messages of the popups that do not wait (levels 1-3), in order.
  QStringList notices() const {
    QStringList texts;
    for (const auto& alert : stub_.alerts()) {
      if (alert.level.toInt() != AlertLevelQuestion) texts.append(alert.message);
    }
    return texts;
  }
  QStringList questions() const {
    QStringList texts;
    for (const auto& alert : stub_.alerts()) {
      if (alert.level.toInt() == AlertLevelQuestion) texts.append(alert.message);
    }
    return texts;
  }
  QString pathInFolder(const QString& name) const { return folder_.filePath(name); }
  // The usage events that came after the start's own, in order of arrival.
  QStringList eventsAfterStart() const { return eventNames().mid(2); }

  testsupport::StubDialogRoot stub_;
  std::vector<MainWindow::FileRequest> requests_;
  std::deque<QString> answers_;
  QTemporaryDir folder_;
};
