/*
 * Drives the export worker from start to finish against the simulated instrument and compares the
 * exact order of interface and usage events. The worker reports to a recording observer and gets
 * its ports, style image and pauses from services the fixture supplies, so each test can steer one
 * condition and then look at the simulator's files, requests and mode. Further tests cover the
 * file name rules, the size limit that follows the model mode and the message texts.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>

#include <mutex>
#include <tuple>

#include "app/device/transfer/FileTransferProcessThread.h"
#include "app/device/transfer/FileTransferWorker.h"
#include "app/device/transfer/STYUiLogic.h"
#include "core/convert/TRAModelMode.h"
#include "core/convert/TRBModelMode.h"
#include "core/convert/modelModeMngr.h"
#include "tests/app/device/transfer/TransferFixture.h"
#include "tests/support/IdlePriorityCpuTime.h"
#include "tests/support/StallWatch.h"

namespace {

using Sim = InstrumentSimulator;
using Events = std::vector<std::string>;

// Records what the window would show, and the usage events, in order.
class RecordingObserver : public FileTransferObserver {
 public:
  void setProgress(int step) override { add("progress " + std::to_string(step)); }
  void hideProgress() override { add("hide progress"); }
  void showMidiPortError() override { add("midi port error"); }
  void showGeneralError(const std::string& message) override { add("error: " + message); }
  void showSameFileNotify() override { add("same file"); }
  void setUiStatus(int status) override { add("ui " + std::to_string(status)); }
  // Locked because the threaded test adds events on the worker's thread while the test's own
  // thread polls them.
  void add(const std::string& event) {
    std::lock_guard lock(mutex_);
    events_.push_back(event);
  }
  // Returns a copy, so a caller can walk the list while more events arrive. Take begin and end
  // from one stored copy: two calls give two different lists.
  Events events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  Events events_;
};

class TransferWorkerTest : public TransferFixture {
 protected:
  void SetUp() override {
    TransferFixture::SetUp();
    // Usage events go into the same list as the interface calls, which lets a test check their
    // order relative to each other. Only model_name also records a value, the second one.
    setFileTransferUsageLogger([this](const std::string& name, const auto&, const auto& values) {
      observer_.add("log " + name + (name == "model_name" ? " " + values.at(1) : ""));
    });
  }

  // The services capture the fixture, so a test can change deviceSet_ after making the worker and
  // the change still counts.
  FileTransferWorker makeWorker() {
    FileTransferServices services;
    services.isTransferDeviceSet = [this] { return deviceSet_; };
    services.makeStyImage = [this](std::vector<uint8_t>* image, std::string*) {
      // Counted so that tests can show a refused transfer stops before the image is built.
      ++imagesBuilt_;
      *image = style(1000);
      return true;
    };
    // The worker's pauses let the instrument's last answers settle; here they wait for the
    // simulator to go idle instead of for the clock.
    services.pause = [this](std::chrono::milliseconds) {
      // A failed ASSERT leaves only this lambda, not the test; the worker carries on with the
      // failure recorded.
      ASSERT_TRUE(sim_->waitIdle(std::chrono::seconds(10)));
    };
    return FileTransferWorker(observer_, services);
  }

  RecordingObserver observer_;
  bool deviceSet_ = true;
  int imagesBuilt_ = 0;
};

TEST_F(TransferWorkerTest, SuccessStepsTheProgressAndEndsTheMode) {
  FileTransferWorker worker = makeWorker();
  worker.exportStyleToInstrumentProcess("song.sty", false);
  EXPECT_EQ(observer_.events(),
            (Events{"ui 1", "progress 1", "log model_name SIM-1", "progress 2",
                    "log style_file_export_to_insrument", "progress 3", "ui 0"}));
  Sim::Bytes stored;
  EXPECT_TRUE(sim_->file(kStyleFolder, "song.sty", &stored));
  // The simulator works on its own thread, so the mode-off may still be under way when the worker
  // returns. Reading modeOn() without this wait would be a race.
  ASSERT_TRUE(sim_->waitIdle(std::chrono::seconds(10)));
  EXPECT_FALSE(sim_->modeOn());
}

TEST_F(TransferWorkerTest, WithoutTransferPortsNothingIsBuilt) {
  deviceSet_ = false;
  FileTransferWorker worker = makeWorker();
  worker.exportStyleToInstrumentProcess("song.sty", false);
  EXPECT_EQ(observer_.events(), (Events{"hide progress", "midi port error"}));
  EXPECT_EQ(imagesBuilt_, 0);
  ASSERT_TRUE(sim_->waitIdle(std::chrono::seconds(10)));
  // The mode request is the only traffic: no model name is asked for and no file command is sent.
  // The observer doesn't get "ui 1" either.
  EXPECT_EQ(sim_->requests(), (std::vector<std::string>{Sim::kModeSet}));
}

TEST_F(TransferWorkerTest, UnreadableModelNameIsUnsupported) {
  // A name whose packed length runs past the reply.
  sim_->script(Sim::kModelName,
               Sim::raw({0xF0, 0x43, 0x50, 0x00, 0x00, 0x07, 0x02, 0x20, 0x00, 'S', 0xF7}));
  FileTransferWorker worker = makeWorker();
  worker.exportStyleToInstrumentProcess("song.sty", false);
  const std::string error = std::string("error: ") + FileTransferWorker::kUnsupported;
  EXPECT_EQ(observer_.events(),
            (Events{"ui 1", "progress 1", error, "log file_transfer_error", "ui 0"}));
  // The model name is settled before the style is built, so an unreadable one costs no image.
  EXPECT_EQ(imagesBuilt_, 0);
}

TEST_F(TransferWorkerTest, ExistingNameAsksAndKeepsTheModeOn) {
  FileTransferWorker worker = makeWorker();
  // An empty name is stored under kDefaultName, so the second call with an empty name meets the
  // file made by the first.
  worker.exportStyleToInstrumentProcess("", false);
  Sim::Bytes stored;
  ASSERT_TRUE(sim_->file(kStyleFolder, FileTransferWorker::kDefaultName, &stored));
  worker.exportStyleToInstrumentProcess("", false);
  ASSERT_TRUE(sim_->waitIdle(std::chrono::seconds(10)));
  // The mode stays on while the question is open, so that either answer can go on from here: an
  // overwriting send or modeOffStep().
  EXPECT_TRUE(sim_->modeOn());
  Events events = observer_.events();
  // Only the last three events matter here; the list also holds the whole first export.
  EXPECT_EQ(Events(events.end() - 3, events.end()), (Events{"hide progress", "same file", "ui 0"}));

  // OK sends again with overwrite allowed and logs no export event.
  const size_t deletes = sim_->count(Sim::kDelete);
  // Marks where the next run's events start in the growing list.
  const size_t before = observer_.events().size();
  worker.exportStyleToInstrumentProcess("", true);
  events = observer_.events();
  EXPECT_EQ(
      Events(events.begin() + static_cast<long>(before), events.end()),
      (Events{"ui 1", "progress 1", "log model_name SIM-1", "progress 2", "progress 3", "ui 0"}));
  EXPECT_EQ(sim_->count(Sim::kDelete), deletes + 1);

  // Cancel after another question sends the mode-off.
  worker.exportStyleToInstrumentProcess("", false);
  ASSERT_TRUE(sim_->waitIdle(std::chrono::seconds(10)));
  EXPECT_TRUE(sim_->modeOn());
  worker.modeOffStep();
  ASSERT_TRUE(sim_->waitIdle(std::chrono::seconds(10)));
  EXPECT_FALSE(sim_->modeOn());
}

TEST_F(TransferWorkerTest, RunsOnItsOwnThread) {
  FileTransferWorker worker = makeWorker();
  FileTransferProcessThread thread;
  // The task holds the worker by reference, so the worker must outlive the thread. Declaring it
  // first makes it the last to be destroyed.
  thread.setTask([&](const QString& name,
                     bool overwrite) { worker.exportStyleToInstrumentProcess(name, overwrite); },
                 "threaded.sty", false);
  thread.start(QThread::IdlePriority);
  // The idle-priority thread may be starved on a busy machine: the wait ends only when it
  // stops making progress.
  testsupport::StallWatch watch(
      [this] {
        // A change in any one of the three counts as progress: a new event, a new request or more
        // processor time used.
        return std::tuple(observer_.events().size(), sim_->requests().size(),
                          testsupport::idlePriorityCpuTime());
      },
      std::chrono::seconds(60));
  // Joins in slices of 20 ms so that the watch is consulted between them.
  while (!thread.join(QDeadlineTimer(20))) {
    ASSERT_TRUE(watch.moving()) << "the transfer thread stalled";
  }
  EXPECT_EQ(observer_.events().back(), "ui 0");
  Sim::Bytes stored;
  EXPECT_TRUE(sim_->file(kStyleFolder, "threaded.sty", &stored));
  // Compares the content too: the 1000 bytes must come out of the transfer unchanged and in order.
  EXPECT_EQ(stored, style(1000));
}

struct NameCase {
  const char* label;
  std::wstring name;
  int expected;
};

// Passes no data at all, so the codes returned here come from the name alone. The yen sign is part
// of Latin-1 and needs the forbidden-character rule, while the Greek letter fails for lying
// outside Latin-1.
TEST(StyleNameCheck, RefusesNamesTheInstrumentCannotStore) {
  const NameCase cases[] = {
      {"upper-case extension", L"my.STY", kNameNotSty},
      {"colon", L"a:b.sty", kNameForbiddenChar},
      {"yen sign", L"a\u00A5b.sty", kNameForbiddenChar},
      {"double quote", L"a\"b.sty", kNameForbiddenChar},
      {"255 characters", std::wstring(251, L'n') + L".sty", kNameTooLong},
      {"Greek letter", L"\u03B1.sty", kNameNotLatin1},
      {"leading blank", L" a.sty", kNameBadFirstChar},
      {"hidden", L".hidden.sty", kNameBadFirstChar},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(STYUiLogic_SendStyToInstrument(nullptr, 0, c.name, false), c.expected) << c.label;
  }
  std::string latin1;
  // The longest accepted name: 250 + 4 = 254 characters, one less than the 255 refused above.
  EXPECT_EQ(STYUiLogic_ToLatin1Name(std::wstring(250, L'n') + L".sty", &latin1), 0);
  EXPECT_EQ(latin1.size(), 254u);
  EXPECT_EQ(STYUiLogic_ToLatin1Name(L"caf\u00E9.sty", &latin1), 0);
  // The accented letter becomes the single byte 0xE9, not a UTF-8 pair.
  EXPECT_EQ(latin1, "caf\xE9.sty");
}

TEST_F(TransferWorkerTest, ControlCharactersAreDroppedFromTheName) {
  // This test bypasses the worker, so it has to switch the mode on itself before sending.
  ASSERT_EQ(FileTransfer_execModeOn(), 0);
  const auto data = style(100);
  EXPECT_EQ(STYUiLogic_SendStyToInstrument(data.data(), data.size(), L"a\tb.sty", false), 0);
  Sim::Bytes stored;
  EXPECT_TRUE(sim_->file(kStyleFolder, "ab.sty", &stored));
}

// The model modes only need a facade that accepts every environment.
class AcceptingFacade : public modelModeFacade {
 public:
  Result setStyleEnv(const styleEnvPrm&) override { return kOk; }
  Result openXmlProjectOnlyStyleEnv(const std::wstring&, styleEnvPrm&) override { return kOk; }
  Result openXmlZlibProjectOnlyStyleEnv(const std::wstring&, styleEnvPrm&) override { return kOk; }
  Result parseXmlOnlyStyleEnv(const XmlNodes&, styleEnvPrm&) override { return kOk; }
  Result openXmlProject(const std::wstring&) override { return kOk; }
  Result openXmlZlibProject(const std::wstring&) override { return kOk; }
  Result openProject(const std::wstring&) override { return kOk; }
  Result parseXmlForUndo(const XmlNodes&) override { return kOk; }
};

// The drive choice is global and no fixture restores it here; TransferFixture sets mode 0 in its
// own SetUp. The limits are 50 x 1024 = 51200 and 200 x 1024 = 204800 bytes, each read after
// selectFileTransferDrive has followed the mode change.
TEST(FileTransferDrive, FollowsTheModelMode) {
  TRAModelMode tra;
  TRBModelMode trb;
  AcceptingFacade facade;
  modelModeMngr modes{&facade, {&tra, &trb}};
  FileTransfer_setModelMode(5);
  ASSERT_EQ(modes.changeModelMode(kModelModeTra), kOk);
  selectFileTransferDrive(modes);
  EXPECT_EQ(FileTransfer_getFileSizeMax(), 51200u);
  ASSERT_EQ(modes.changeModelMode(kModelModeTrb), kOk);
  selectFileTransferDrive(modes);
  EXPECT_EQ(FileTransfer_getFileSizeMax(), 204800u);
}

// Texts are compared byte for byte, so any rewording has to be made here as well. The yen sign is
// written as its two UTF-8 bytes.
TEST(FileTransferMessages, TextsStandAsTheUserReadsThem) {
  EXPECT_EQ(fileTransferMessage(0), "");
  EXPECT_EQ(fileTransferMessage(4),
            "/, \\, :, *, ?, <, >, |, \xC2\xA5 are forbidden for file name");
  EXPECT_EQ(fileTransferMessage(12),
            "A file with the same name already exists.\nAre you sure you want to overwrite?");
  EXPECT_EQ(fileTransferMessage(7), "over file size(>200KB)");
  EXPECT_EQ(fileTransferMessage(11), "can't send becase there are the same folder");
  EXPECT_EQ(fileTransferMessage(20).substr(0, 36), "Data transfer failed because your in");
  // A code without a text of its own falls back to the text of code 16.
  EXPECT_EQ(fileTransferMessage(99), fileTransferMessage(16));
}

}  // namespace
