// Which of the window's roads of long conversion work stop a running style preview before they
// lock the core. The opens run the window's events inside the core's lock for their progress
// display; they and the other roads that replace or write the whole document stop the preview
// first, so its engine steps never meet their work. The re-analysis, the sequence export and
// the widget editor's analysis leave the preview playing: its engine steps, and the extraction
// hook that takes the core's lock inside them, meet their work (LockOrderStress runs that).
// The probe looks at the preview where each road hands over to the core: at every step the
// core reports from inside its lock, at the road's file dialog, and where an undo step hands
// over to the command whose restore locks the core.

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUndoCommand>
#include <QUrl>
#include <functional>
#include <string>

#include "app/playback/CMidiAccessor.h"
#include "core/convert/progress.h"
#include "tests/app/shell/MainWindowPlayFixture.h"

namespace {

class CoreWorkRoads;

struct Road {
  const char* name;
  // Files to read, or an undo step to take; runs before the preview starts.
  std::function<void(CoreWorkRoads&)> prepare;
  std::function<void(CoreWorkRoads&)> run;
  bool previewGoesOn = false;
};

// The hand-overs of the road under test to the core, and how many came while the preview played.
struct HandOvers {
  int seen = 0;
  int withPreview = 0;
  void note() {
    ++seen;
    if (gMidiAccessor.isSequencerRunning()) ++withPreview;
  }
};
HandOvers handOvers;
MainWindow* probedWindow = nullptr;

void probeProgress(int current, int total) {
  handOvers.note();
  // The window's own display goes on as without the probe: its events run as they would.
  probedWindow->showCoreProgress(current, total);
}

// Stands in the undo history for the commands whose undo and redo restore a snapshot.
class ProbeCommand : public QUndoCommand {
 public:
  void undo() override { handOvers.note(); }
  void redo() override { handOvers.note(); }
};

class CoreWorkRoads : public playtest::MainWindowPlayTest,
                      public testing::WithParamInterface<Road> {
 public:
  QString pathOf(const char* name) const { return folder_.filePath(QString::fromLatin1(name)); }
  // What the road's file dialog answers.
  void choose(const char* name) {
    window_->setFileChooser([path = pathOf(name)](const MainWindow::FileRequest&) {
      handOvers.note();
      return path;
    });
  }
  bool open(int kind, const QString& path) {
    return window_->openFilesWithConfirmation(kind, {QUrl::fromLocalFile(path)}) == 1;
  }
  MainWindow& window() { return *window_; }

 protected:
  void SetUp() override {
    MainWindowPlayTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(folder_.isValid());
    // Losing the loaded work is fine with the user.
    stub_.setAnswer(QStringLiteral("YES"));
  }
  void TearDown() override {
    setProgressCB(nullptr);
    probedWindow = nullptr;
    MainWindowPlayTest::TearDown();
  }
  QStringList errors() const {
    QStringList texts;
    for (const auto& alert : stub_.alerts()) {
      if (alert.level.toInt() == AlertLevelError) texts.append(alert.message);
    }
    return texts;
  }

  QTemporaryDir folder_;
};

constexpr int kRequest = 0;
constexpr int kDrop = 1;

TEST_P(CoreWorkRoads, ThePreviewStopsFirstUnlessTheRoadLeavesItPlaying) {
  const Road& road = GetParam();
  road.prepare(*this);
  ASSERT_FALSE(HasFatalFailure());
  startSection(0, 1);
  handOvers = {};
  probedWindow = window_.get();
  setProgressCB(probeProgress);
  road.run(*this);
  setProgressCB(nullptr);
  EXPECT_TRUE(errors().isEmpty()) << errors().join("|").toStdString();
  ASSERT_GT(handOvers.seen, 0) << "the road never reached the core";
  if (road.previewGoesOn) {
    EXPECT_GT(handOvers.withPreview, 0);
  } else {
    EXPECT_EQ(handOvers.withPreview, 0);
  }
}

void nothing(CoreWorkRoads&) {}

void saveProject(CoreWorkRoads& test, Result (TavirelCore::*save)(const std::wstring&),
                 const char* name) {
  ASSERT_EQ((gTavirelCore.*save)(test.pathOf(name).toStdWString()), kOk)
      << gTavirelCore.getStrErr();
}

void pushProbe(CoreWorkRoads& test) {
  test.window().undoStack().push(new ProbeCommand);
}

std::string nameOf(const testing::TestParamInfo<Road>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    StopFirst, CoreWorkRoads,
    testing::Values(
        Road{.name = "SongRequest",
             .prepare = nothing,
             .run = [](CoreWorkRoads& t) { EXPECT_TRUE(t.open(kRequest, kRealSongPath)); }},
        Road{.name = "DroppedSong",
             .prepare = nothing,
             .run = [](CoreWorkRoads& t) { EXPECT_TRUE(t.open(kDrop, kRealSongPath)); }},
        Road{.name = "SongFromTheMenu",
             .prepare = nothing,
             .run =
                 [](CoreWorkRoads& t) {
                   t.window().setFileChooser([](const MainWindow::FileRequest&) {
                     handOvers.note();
                     return kRealSongPath;
                   });
                   t.window().onActionOpenSMF();
                 }},
        Road{.name = "CompressedProject",
             .prepare =
                 [](CoreWorkRoads& t) {
                   saveProject(t, &TavirelCore::saveXmlZlibProject, "song.tvp");
                 },
             .run =
                 [](CoreWorkRoads& t) {
                   t.choose("song.tvp");
                   t.window().onActionOpenXmlZlibProject();
                 }},
        Road{.name = "XmlProject",
             .prepare =
                 [](CoreWorkRoads& t) { saveProject(t, &TavirelCore::saveXmlProject, "song.xml"); },
             .run = [](CoreWorkRoads& t) { EXPECT_TRUE(t.open(kRequest, t.pathOf("song.xml"))); }},
        Road{.name = "OldProject",
             .prepare =
                 [](CoreWorkRoads& t) { saveProject(t, &TavirelCore::saveProject, "old.tvp"); },
             .run =
                 [](CoreWorkRoads& t) {
                   t.choose("old.tvp");
                   t.window().onActionOpenProject();
                 }},
        Road{.name = "Undo",
             .prepare = pushProbe,
             .run = [](CoreWorkRoads& t) { t.window().slotUndo(); }},
        Road{.name = "Redo",
             .prepare =
                 [](CoreWorkRoads& t) {
                   pushProbe(t);
                   t.window().undoStack().undo();
                 },
             .run = [](CoreWorkRoads& t) { t.window().slotRedo(); }},
        Road{.name = "SequenceImport",
             .prepare =
                 [](CoreWorkRoads& t) {
                   ASSERT_EQ(gTavirelCore.exportSEQ(t.pathOf("style.mid").toStdWString()), kOk);
                 },
             .run =
                 [](CoreWorkRoads& t) {
                   t.choose("style.mid");
                   t.window().releasedBtnImportSEQ();
                 }},
        Road{.name = "StyleExport",
             .prepare = nothing,
             .run =
                 [](CoreWorkRoads& t) {
                   t.choose("style.sty");
                   t.window().releasedBtnExportSTY();
                 }},
        Road{.name = "ProjectSave",
             .prepare = nothing,
             .run =
                 [](CoreWorkRoads& t) {
                   t.choose("saved.tvp");
                   EXPECT_TRUE(t.window().saveProjectWithDialog());
                 }}),
    nameOf);

INSTANTIATE_TEST_SUITE_P(
    BesideThePreview, CoreWorkRoads,
    testing::Values(Road{.name = "Reanalysis",
                         .prepare = nothing,
                         .run =
                             [](CoreWorkRoads& t) {
                               t.window().reanalyzeSettingWindow()->onTapReanalyeButton();
                             },
                         .previewGoesOn = true},
                    Road{.name = "SequenceExport",
                         .prepare = nothing,
                         .run =
                             [](CoreWorkRoads& t) {
                               t.choose("style.mid");
                               t.window().releasedBtnExportSEQ();
                             },
                         .previewGoesOn = true},
                    Road{.name = "WidgetEditorAnalysis",
                         .prepare =
                             [](CoreWorkRoads& t) {
                               // What an open leaves in the form: the analysis button needs a song
                               // named.
                               t.window().ui().file1Info->setPlainText(kRealSongPath);
                             },
                         .run = [](CoreWorkRoads& t) { t.window().releasedBtnAnalyze(); },
                         .previewGoesOn = true}),
    nameOf);

}  // namespace
