/*
 * Exercises opening songs, exporting styles, the style preview queries, the model mode list and
 * the application's handling of file-open events. Song builders write small MIDI files to
 * temporary paths; openSmfFile loads one into gTavirelCore, analyzeSmf prepares it, and the export
 * then takes its conversion info from that same core, so the calls must keep this order. The core,
 * the preview image, the current mode and the progress callback are shared by the whole process,
 * so the fixture resets them around the cases.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QFileOpenEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/playback/chordBridge.h"
#include "app/shell/DropAcceptApplication.h"
#include "app/shell/coreInterface.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "core/convert/progress.h"
#include "tests/core/convert/smfBytes.h"
#include "tests/support/DeviceTestEnvironment.h"

namespace {

// Ticks in a 4/4 bar at the 480 ticks per quarter note passed to smfbytes::build: 4 * 480.
constexpr u64 kBar = 1920;

// Turns each byte into one wide character without decoding, so it suits ASCII paths; a multi-byte
// UTF-8 character would come out as several wrong ones.
std::wstring widen(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

// A four-bar song whose markers name the sections its analysis keeps.
std::wstring markedSong(const std::string& file,
                        const std::vector<std::pair<u64, std::string>>& markers) {
  smfbytes::Track track;
  track.timeSignature(0, 4, 2);
  for (const auto& [tick, name] : markers) track.text(tick, 0x06, name);
  for (u64 beat = 0; beat < 16; ++beat) {
    track.note(beat * 480, beat * 480 + 100, 36, 9);
    // Pitches cycle through 40 to 44. The last note ends at 15 * 480 + 400 = 7600, inside the end
    // tick of 7680.
    track.note(beat * 480, beat * 480 + 400, static_cast<u8>(40 + beat % 5), 1);
  }
  track.endTick = 4 * kBar;
  return widen(smfbytes::writeTemp(file, smfbytes::build(0, 480, {track})));
}

// The progress callback is a plain function with no context argument, so its findings go into this
// global, which the test empties first.
std::vector<int> openingStates;
void recordOpeningState(int, int) {
  // Starts at -1 so that a query that writes nothing differs from both 0 and 1.
  int opening = -1;
  isOpeningSmf(&opening);
  openingStates.push_back(opening);
}

class CoreInterfaceTest : public testing::Test {
 protected:
  // Window tests earlier in the process may leave a preview image behind.
  void SetUp() override {
    testsupport::ensureQtApplication();
    previewStyleImage.clear();
  }
  void TearDown() override {
    setProgressCB(nullptr);
    previewStyleImage.clear();
    // The export case asserts that this mode is current before it starts.
    gModelModeMngr.changeModelMode(kModelModeTrb);
    // The songs these cases open live in the process-wide core, where later cases would find
    // data to lose.
    gTavirelCore.clear();
  }
};

TEST_F(CoreInterfaceTest, OpeningIsReportedOnlyWhileASongOpens) {
  openingStates.clear();
  setProgressCB(recordOpeningState);
  const std::wstring song = markedSong("opening.mid", {});
  ASSERT_EQ(openSmfFile(song.c_str()), 0) << gTavirelCore.getStrErr();
  ASSERT_FALSE(openingStates.empty());
  // One sample per progress call, however many there were, and each must be 1; the check above
  // keeps an empty list from passing.
  EXPECT_EQ(openingStates, std::vector<int>(openingStates.size(), 1));
  int opening = -1;
  EXPECT_EQ(isOpeningSmf(&opening), 0);
  EXPECT_EQ(opening, 0);

  const std::wstring missing = widen(testing::TempDir() + "no such song.mid");
  EXPECT_NE(openSmfFile(missing.c_str()), 0);
  EXPECT_EQ(isOpeningSmf(&opening), 0);
  EXPECT_EQ(opening, 0);
}

// Main A and Main B of the given length each, every channel but the drums playing sixteenths.
std::wstring denseSong(const std::string& file, u64 barsPerSection) {
  smfbytes::Track track;
  track.timeSignature(0, 4, 2);
  track.text(0, 0x06, "Main A");
  track.text(barsPerSection * kBar, 0x06, "Main B");
  // Both sections together: 64 bars each give 2 * 64 * 16 = 2048 steps of 120 ticks, which fill
  // 128 bars exactly.
  const u64 sixteenths = 2 * barsPerSection * 16;
  for (u64 step = 0; step < sixteenths; ++step) {
    const u64 tick = step * 120;
    if (step % 4 == 0) track.note(tick, tick + 60, 36, 9);
    for (u8 channel = 0; channel < 8; ++channel) {
      // The remainder keeps pitches within 40 to 79, and the channel offset of 5 gives the eight
      // channels different notes at each step.
      track.note(tick, tick + 100, static_cast<u8>(40 + (step * 7 + channel * 5) % 40), channel);
    }
  }
  track.endTick = 2 * barsPerSection * kBar;
  return widen(smfbytes::writeTemp(file, smfbytes::build(0, 480, {track})));
}

// The two-variation export takes the small keyboards' limit of 50 KB even while the larger
// mode, which sets no fixed limit, is current: a small style is written, a large one refused.
TEST_F(CoreInterfaceTest, TwoVariationExportKeepsTheSmallKeyboardsLimitWhileTrbIsCurrent) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Case {
    const char* name;
    std::wstring song;
    bool written;
  };
  // Both songs are written while this list is built, before the first pass, so they need different
  // file names.
  for (const Case& c :
       {Case{.name = "small",
       .song = markedSong("export.mid", {{0, "Main A"}, {2 * kBar, "Main B"}}),
       .written = true},
        Case{.name = "large", .song = denseSong("dense.mid", 64), .written = false}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(openSmfFile(c.song.c_str()), 0) << gTavirelCore.getStrErr();
    ASSERT_EQ(gTavirelCore.analyzeSmf(0x600, true), kOk) << gTavirelCore.getStrErr();
    ASSERT_TRUE(gModelModeMngr.isTrb());
    const QString path = folder.filePath(QString(c.name) + ".sty");
    const int result =
        exportStyFileQlf1_0(path.toStdWString().c_str(), gTavirelCore.getVariConvInfo());
    // A refused export must also leave no file behind.
    EXPECT_EQ(QFileInfo::exists(path), c.written);
    if (c.written) {
      EXPECT_EQ(result, 0) << gTavirelCore.getStrErr();
      EXPECT_GT(QFileInfo(path).size(), 0);
      // 50 * 1024 bytes.
      EXPECT_LT(QFileInfo(path).size(), 51200);
    } else {
      EXPECT_NE(result, 0);
      EXPECT_TRUE(QString::fromStdString(gTavirelCore.getStrErr())
                      .endsWith(" exceeds the limit (50KB). Please reduce the size (e.g., "
                                "reduce the number of measures)."))
          << gTavirelCore.getStrErr();
    }
    // The export must leave the current mode as it found it, even when it refuses.
    EXPECT_TRUE(gModelModeMngr.isTrb());
  }
}

TEST_F(CoreInterfaceTest, PreviewQuestionsWaitForAnImage) {
  EXPECT_FALSE(hasStyleData());
  EXPECT_EQ(stopStylePreviewIfRunning(), 0);
  // Any bytes count as style data here; having an image does not mean a preview is running, so
  // stopping still returns 0.
  previewStyleImage = {1, 2, 3};
  EXPECT_TRUE(hasStyleData());
  EXPECT_EQ(stopStylePreviewIfRunning(), 0);
}

TEST_F(CoreInterfaceTest, TheModeListHoldsTraThenTrb) {
  // The null entry shows that the list is replaced and not appended to: the size ends at 2, not 3.
  std::vector<ModelMode*> modes{nullptr};
  makeModelModeList(modes);
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[kModelModeTra]->getName(), "TRA");
  EXPECT_EQ(modes[kModelModeTrb]->getName(), "TRB");
  // The caller owns the modes it receives.
  for (ModelMode* mode : modes) delete mode;
}

// Counts the file-open events that reach it.
class FileOpenCounter : public QWidget {
 public:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::FileOpen) {
      files.push_back(static_cast<QFileOpenEvent*>(event)->file());
      // Returning true marks the event as handled; other events keep the normal widget behaviour.
      return true;
    }
    return QWidget::event(event);
  }
  QStringList files;
};

TEST_F(CoreInterfaceTest, FilesOpenedWithTheApplicationReachTheWindowOncePosted) {
  auto* application = dynamic_cast<DropAcceptApplication*>(QCoreApplication::instance());
  ASSERT_NE(application, nullptr) << "the test application must be the real one";
  FileOpenCounter window;
  QFileOpenEvent early(QStringLiteral("/songs/early.mid"));
  EXPECT_TRUE(QCoreApplication::sendEvent(application, &early));
  application->setMainWindow(&window);
  // Gives a stored or posted early event its chance to arrive; none may, since no window was set
  // when it came.
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.files.isEmpty());

  QFileOpenEvent later(QStringLiteral("/songs/later.mid"));
  EXPECT_TRUE(QCoreApplication::sendEvent(application, &later));
  EXPECT_TRUE(window.files.isEmpty()) << "delivered at once instead of posted";
  QCoreApplication::processEvents();
  // The window is local to this test, so the application is detached from it before it is
  // destroyed.
  application->setMainWindow(nullptr);
  EXPECT_EQ(window.files, QStringList{"/songs/later.mid"});
}

}  // namespace
