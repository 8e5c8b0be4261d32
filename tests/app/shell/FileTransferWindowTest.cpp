#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "app/device/transfer/CVxdIoCtrl.h"
#include "app/device/transfer/FileTransferWorker.h"
#include "app/device/transfer/STYUiLogic.h"
#include "app/shell/FileTransferWindow.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/appReset.h"
#include "tests/app/shell/FileActionsHarness.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/IdlePriorityCpuTime.h"
#include "tests/support/InstrumentSimulator.h"
#include "tests/support/StallWatch.h"

namespace {

using Sim = InstrumentSimulator;
using std::chrono::seconds;
constexpr const char* kStyleFolder = "0:\\STYLE\\";
// The transfer thread runs at idle priority: while every core is busy it gets next to no
// processor time, and a send that takes a second alone takes minutes. A wait for it fails only
// when the transfer shows no sign of work for this long.
constexpr int kTransferStallMs = 60000;

// The usage events a transfer reports, as "name" or "name: Result".
class EventLog {
 public:
  void add(const std::string& name, const std::vector<std::string>& values) {
    std::lock_guard lock(mutex_);
    events_.push_back(name == "file_transfer_error" ? name + ": " + values.at(1) : name);
  }
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> events_;
};

// The application window over the real analysed song, its MIDI output and every input port on
// a simulated keyboard: what the window sends reaches the keyboard through the fake MIDI
// service, and the keyboard's answers come back on its input as a receive thread delivers them.
class FileTransferWindowTest : public FileActionsHarness {
 protected:
  void SetUp() override {
    FileActionsHarness::SetUp();
    systems_ = &testsupport::fakeDeviceSystems();
    app_ResetModules();
    keyboardIn_ = systems_->midi->addSource("Keyboard");
    keyboardOut_ = systems_->midi->addDestination("Keyboard");
    startQuietly();
    ASSERT_NE(window_->qmlRoot(), nullptr);
    transfer_ = window_->fileTransferWindow();
    ASSERT_NE(transfer_, nullptr);

    sim_ = std::make_unique<Sim>([this](const uint8_t* bytes, uint32_t length) {
      systems_->midi->inject(keyboardIn_, {{0, std::vector<uint8_t>(bytes, bytes + length)}});
    });
    // A time-out generous for a loaded machine under the sanitizers.
    sim_->setTimeOutMs(1000);
    savedTimeOut_ = G_vxdIoCtrl.m_timeOut;
    G_vxdIoCtrl.m_timeOut = 1000;
    systems_->midi->setSendListener([this](uint32_t endpoint, const std::vector<uint8_t>& bytes) {
      if (endpoint == keyboardOut_ && !bytes.empty() && bytes.front() == 0xF0) {
        sim_->receive(bytes.data(), static_cast<uint32_t>(bytes.size()));
      }
    });
    LF_Midi_ResetInPortMap(5);
    std::vector<int> inputs(5, 0);
    ASSERT_EQ(LF_Midi_SetInDevices(5, inputs.data()), 0);
    ASSERT_EQ(LF_Midi_SetOutDevice(0), 0);
    ASSERT_TRUE(LF_Midi_IsFileTransferDeviceSet());
    setFileTransferUsageLogger([this](const std::string& name, const auto&, const auto& values) {
      log_.add(name, values);
    });
    QObject::connect(&transfer_->progressNotify(), &ProgressBarDialogModel::progressChanged,
                     [this] { progress_.push_back(transfer_->progressNotify().progressCnt()); });
  }
  void TearDown() override {
    window_.reset();
    systems_->midi->setSendListener(nullptr);
    sim_.reset();
    G_vxdIoCtrl.m_timeOut = savedTimeOut_;
    FileActionsHarness::TearDown();
    app_ResetModules();
  }

  // What the scene's root signals ask for, as the export view and its popups emit them.
  void emitFromRoot(const char* signal, const QString& name = QString()) {
    if (name.isNull()) {
      ASSERT_TRUE(QMetaObject::invokeMethod(window_->qmlRoot(), signal));
    } else {
      ASSERT_TRUE(QMetaObject::invokeMethod(window_->qmlRoot(), signal, Q_ARG(QString, name)));
    }
  }
  // Until the transfer thread has ended and everything it reported has reached the popups.
  void finishTransfer() {
    // Its reports, its messages to the keyboard and the processor time of its threads.
    auto signsOfWork = [this] {
      return std::tuple(progress_.size(), sim_->requests().size(),
                        testsupport::idlePriorityCpuTime());
    };
    testsupport::StallWatch watch(signsOfWork, std::chrono::milliseconds(kTransferStallMs));
    ASSERT_TRUE(testsupport::runEventsUntil([this] { return !transfer_->isTransferRunning(); },
                                            [&watch] { return !watch.moving(); }))
        << "the transfer did nothing for " << kTransferStallMs << " ms before its end";
    QCoreApplication::sendPostedEvents();  // the reports wait in the window's call queue
    ASSERT_TRUE(sim_->waitIdle(seconds(10)));
  }
  void send(const QString& name) {
    emitFromRoot("exportStyleToInstrument", name);
    finishTransfer();
  }
  // The second send of a name asks whether to replace the first.
  void sendTwice(const QString& name) {
    send(name);
    transfer_->closeFileTransferWindow();
    send(name);
  }
  QString sceneText(const char* objectName) {
    QObject* item = findQuickItemByObjectName(window_->quickWidget()->rootObject(), objectName);
    return item == nullptr ? QStringLiteral("<missing>") : item->property("text").toString();
  }
  bool sceneVisible(const char* objectName) {
    auto* item = qobject_cast<QQuickItem*>(
        findQuickItemByObjectName(window_->quickWidget()->rootObject(), objectName));
    return item != nullptr && item->isVisible();
  }
  std::vector<uint8_t> styleImage() {
    std::vector<uint8_t> image;
    EXPECT_EQ(gTavirelCore.makeStyImage(true, image), kOk);
    return image;
  }

  testsupport::FakeDeviceSystems* systems_ = nullptr;
  uint32_t keyboardIn_ = 0;
  uint32_t keyboardOut_ = 0;
  std::unique_ptr<Sim> sim_;
  uint32_t savedTimeOut_ = 0;
  FileTransferWindow* transfer_ = nullptr;
  EventLog log_;
  std::vector<int> progress_;
};

TEST_F(FileTransferWindowTest, SendsTheStyleStepByStepAndEndsTheMode) {
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  send("Ballad.sty");
  EXPECT_EQ(progress_, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(transfer_->progressNotify().visible());
  EXPECT_TRUE(sceneVisible("fileTransferProgressDialog"));
  EXPECT_EQ(sceneText("fileTransferProgressText"), "Save to Instrument finished.");
  EXPECT_TRUE(sceneVisible("fileTransferProgressOk"));
  EXPECT_FALSE(transfer_->generalError().visible());
  EXPECT_EQ(window_->screenArrangement().uiStatus(), 0);
  Sim::Bytes stored;
  ASSERT_TRUE(sim_->file(kStyleFolder, "Ballad.sty", &stored));
  EXPECT_EQ(stored, styleImage());
  EXPECT_FALSE(sim_->modeOn());
  EXPECT_EQ(log_.events(),
            (std::vector<std::string>{"model_name", "style_file_export_to_insrument"}));
  EXPECT_TRUE(stub_.alerts().empty());

  transfer_->closeFileTransferWindow();
  EXPECT_FALSE(sceneVisible("fileTransferProgressDialog"));
}

TEST_F(FileTransferWindowTest, ASecondSendOfTheNameAsksAndTheAnswerDecides) {
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  sendTwice("Ballad.sty");
  EXPECT_TRUE(transfer_->sameFileNotify().visible());
  EXPECT_TRUE(sceneVisible("fileTransferSameFileDialog"));
  EXPECT_FALSE(transfer_->progressNotify().visible());
  EXPECT_TRUE(sim_->modeOn()) << "the instrument waits in transfer mode for the answer";
  EXPECT_EQ(window_->screenArrangement().uiStatus(), 0);

  // Cancel: the mode ends, nothing else goes out.
  const size_t deletes = sim_->count(Sim::kDelete);
  transfer_->sameFileNotify().setVisible(false);
  emitFromRoot("cancelStyleToInstrumentSameFile");
  ASSERT_TRUE(sim_->waitIdle(seconds(10)));
  EXPECT_FALSE(sim_->modeOn());
  EXPECT_EQ(sim_->count(Sim::kDelete), deletes);

  // OK: sent again with the old file replaced, and no second export event.
  send("Ballad.sty");
  ASSERT_TRUE(transfer_->sameFileNotify().visible());
  transfer_->sameFileNotify().setVisible(false);
  const auto eventsBefore = log_.events().size();
  progress_.clear();
  emitFromRoot("exportStyleToInstrumentSameFileOK", "Ballad.sty");
  finishTransfer();
  EXPECT_EQ(progress_, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(sim_->count(Sim::kDelete), deletes + 1);
  EXPECT_FALSE(sim_->modeOn());
  const auto events = log_.events();
  EXPECT_EQ(
      std::vector<std::string>(events.begin() + static_cast<long>(eventsBefore), events.end()),
      std::vector<std::string>{"model_name"});
  EXPECT_EQ(sceneText("fileTransferProgressText"), "Save to Instrument finished.");
}

// The application's end while the same-file question waits, here a termination signal's: the
// question goes with the window, so nobody can answer it any more, and the instrument, kept in
// transfer mode for the answer, was left in it.
TEST_F(FileTransferWindowTest, TheEndWhileTheSameFileQuestionWaitsEndsTheMode) {
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  sendTwice("Ballad.sty");
  ASSERT_TRUE(transfer_->sameFileNotify().visible());
  ASSERT_TRUE(sim_->modeOn());
  const size_t deletes = sim_->count(Sim::kDelete);
  QTimer::singleShot(0, window_.get(), [this] { window_->quitWithoutAsking(); });
  ASSERT_TRUE(testsupport::runApplicationUntilQuit());
  window_.reset();
  ASSERT_TRUE(sim_->waitIdle(seconds(10)));
  EXPECT_FALSE(sim_->modeOn());
  EXPECT_EQ(sim_->count(Sim::kDelete), deletes);
}

TEST_F(FileTransferWindowTest, TheTwoVariationModeSendsToTheFlashMemory) {
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  ASSERT_EQ(gModelModeMngr.changeModelMode(kModelModeTra), kOk) << gTavirelCore.getStrErr();
  sim_->setMedia({{"USER", 1, 0}, {"Flash Memory", 1, 0}});
  send("Ballad.sty");
  EXPECT_EQ(progress_.back(), 3) << transfer_->generalError().message().toStdString();
  Sim::Bytes stored;
  EXPECT_FALSE(sim_->file(kStyleFolder, "Ballad.sty", &stored));
  ASSERT_TRUE(sim_->file("1:\\", "Ballad.sty", &stored));
  EXPECT_EQ(stored, styleImage());
  EXPECT_LE(stored.size(), 51200u);
}

struct RefusalCase {
  const char* name;
  std::function<void(Sim&)> prepare;
  std::string message;
};

class FileTransferRefusalTest : public FileTransferWindowTest,
                                public testing::WithParamInterface<RefusalCase> {};

TEST_P(FileTransferRefusalTest, TheUserReadsWhyAndTheModeEnds) {
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  GetParam().prepare(*sim_);
  send("Ballad.sty");
  EXPECT_TRUE(transfer_->generalError().visible());
  EXPECT_EQ(transfer_->generalError().message().toStdString(), GetParam().message);
  EXPECT_TRUE(sceneVisible("fileTransferGeneralError"));
  EXPECT_EQ(sceneText("fileTransferGeneralErrorText").toStdString(), GetParam().message);
  EXPECT_FALSE(transfer_->progressNotify().visible());
  EXPECT_FALSE(sim_->modeOn());
  // The interface is freed by a queued step after the error shows.
  EXPECT_TRUE(
      testsupport::runEventsUntil([&] { return window_->screenArrangement().uiStatus() == 0; }));
  const auto events = log_.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "file_transfer_error: " + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, FileTransferRefusalTest,
    testing::Values(RefusalCase{"AFolderOfThatName",
                                [](Sim& sim) {
                                  sim.addEntry(kStyleFolder, {"Ballad.sty", true, {}});
                                },
                                fileTransferMessage(11)},
                    RefusalCase{"NoRoomLeft", [](Sim& sim) { sim.setFreeBytes(100); },
                                fileTransferMessage(15)},
                    RefusalCase{"TransferModeRefused",
                                [](Sim& sim) { sim.script(Sim::kModeSet, Sim::statusReply(1, 0)); },
                                fileTransferMessage(8)},
                    RefusalCase{"NoUserDrive",
                                [](Sim& sim) {
                                  sim.setMedia({{"CARD", 1, 0}});
                                },
                                fileTransferMessage(19)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileTransferWindowTest, WithoutTheTransferPortTheUserIsToldAndNothingIsBuilt) {
  if (!loadRealSong()) GTEST_SKIP() << testsupport::analysedRealSongProblem();
  std::vector<int> inputs{0, 0, -1, 0, 0};
  LF_Midi_SetInDevices(5, inputs.data());
  ASSERT_FALSE(LF_Midi_IsFileTransferDeviceSet());
  send("Ballad.sty");
  EXPECT_TRUE(transfer_->midiPortError().visible());
  EXPECT_TRUE(sceneVisible("fileTransferMidiPortError"));
  EXPECT_FALSE(transfer_->progressNotify().visible());
  EXPECT_EQ(progress_, std::vector<int>{0});
  EXPECT_EQ(sim_->requests(), std::vector<std::string>{Sim::kModeSet});
  EXPECT_EQ(window_->screenArrangement().uiStatus(), 0);
}

TEST_F(FileTransferWindowTest, AStyleWithoutAMainStartsNoTransfer) {
  emitFromRoot("exportStyleToInstrument", "Ballad.sty");
  EXPECT_FALSE(transfer_->isTransferRunning());
  ASSERT_EQ(notices(), QStringList{"The current data cannot be saved to a Style file, since it "
                                   "does not contain any Main sections."});
  EXPECT_EQ(stub_.alerts().front().title, "Tavirel");
  EXPECT_EQ(stub_.alerts().front().captions, QStringList{"OK"});
  EXPECT_FALSE(transfer_->progressNotify().visible());
  ASSERT_TRUE(sim_->waitIdle(seconds(10)));
  EXPECT_TRUE(sim_->requests().empty());
}

}  // namespace
