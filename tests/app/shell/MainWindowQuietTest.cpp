#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <mutex>

#include "app/playback/CMidiAccessor.h"
#include "app/playback/SmfPlayer.h"
#include "app/qml/QmlDialog.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/appReset.h"
#include "app/shell/waitUntil.h"
#include "core/convert/TavirelCore.h"
#include "tests/app/shell/MainWindowHarness.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/StubDialogRoot.h"

namespace {

constexpr int kMainA = 0;

// Every debug and info message that reaches the message handler while the recorder lives;
// each is passed on to the handler it replaced. Warnings and errors are not its business.
class DebugOutputRecorder {
 public:
  DebugOutputRecorder() { previous_ = qInstallMessageHandler(record); }
  ~DebugOutputRecorder() { qInstallMessageHandler(previous_); }
  DebugOutputRecorder(const DebugOutputRecorder&) = delete;
  DebugOutputRecorder& operator=(const DebugOutputRecorder&) = delete;

  QStringList lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  // Player and device threads write too, hence the lock.
  static void record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    QtMessageHandler previous = nullptr;
    {
      std::lock_guard lock(mutex_);
      if (type == QtDebugMsg || type == QtInfoMsg) {
        lines_.append(QStringLiteral("%1: %2").arg(QString::fromUtf8(context.category), text));
      }
      previous = previous_;
    }
    if (previous != nullptr) previous(type, context, text);
  }

  static inline std::mutex mutex_;
  static inline QStringList lines_;
  static inline QtMessageHandler previous_ = nullptr;
};

// The window as a user meets it, its MIDI output a fake port: what a session writes on the
// debug output and on standard output.
class MainWindowQuietTest : public MainWindowHarness {
 protected:
  void SetUp() override {
    if (!QFileInfo::exists(kRealSongPath)) GTEST_SKIP() << "package planetblupi-music-midi missing";
    if (!qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) {
      GTEST_SKIP() << "QT_LOGGING_RULES switches categories on; this case checks the defaults";
    }
    MainWindowHarness::SetUp();
    systems_ = &testsupport::fakeDeviceSystems();
    app_ResetModules();
    systems_->midi->addDestination("Module");
  }
  void TearDown() override {
    window_.reset();
    setQmlDialogRoot(nullptr);
    MainWindowHarness::TearDown();
    app_ResetModules();
  }

  // Note-ons that reached the fake output.
  int notesSent() const {
    int notes = 0;
    for (const auto& sent : systems_->midi->sent()) {
      notes += !sent.bytes.empty() && (sent.bytes[0] & 0xF0) == 0x90;
    }
    return notes;
  }

  testsupport::FakeDeviceSystems* systems_ = nullptr;
  testsupport::StubDialogRoot stub_;
};

// Start, open a song (reading and analysis), preview a section, play the song a little, quit.
TEST_F(MainWindowQuietTest, ANormalSessionWritesNoDebugLine) {
  DebugOutputRecorder recorder;
  testing::internal::CaptureStdout();
  start();
  setQmlDialogRoot(&stub_);
  ASSERT_EQ(LF_Midi_SetOutDevice(0), 0);
  ASSERT_EQ(window_->openFilesWithConfirmation(0, {QUrl::fromLocalFile(kRealSongPath)}), 1);
  ASSERT_TRUE(gTavirelCore.hasBufferForSaveProjectFile());

  window_->slotSectionChange(kMainA, 1);
  EXPECT_TRUE(gMidiAccessor.isSequencerRunning());
  EXPECT_TRUE(testsupport::runEventsUntil(
      [&] { return window_->sectionPlayInfo().playSectionNo() == kMainA; }));
  window_->slotStopPlayers();

  const int previewNotes = notesSent();
  window_->slotForQmlTransportEvent("play_start");
  EXPECT_TRUE(SmfPlayer_isRunning());
  EXPECT_TRUE(waitUntil([&] { return notesSent() > previewNotes; }, kDeadlineMs));
  window_->slotForQmlTransportEvent("play_stop");
  EXPECT_TRUE(waitUntil([] { return !SmfPlayer_isRunning(); }, kDeadlineMs));
  window_.reset();

  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(recorder.lines(), QStringList{});
}

}  // namespace
