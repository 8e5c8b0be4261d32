#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <thread>

#include "app/device/SoftSynthHolder.h"
#include "app/playback/SmfPlayer.h"
#include "app/qml/IntSettingsIF.h"
#include "app/qml/QmlDialog.h"
#include "app/qml/ScreenArrangement.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MidiDeviceConnectionDialog.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/appReset.h"
#include "app/shell/coreInterface.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/StubDialogRoot.h"

namespace {

using Bytes = std::vector<uint8_t>;

class NoSettings : public IntSettingsIF {
 public:
  bool getInt(const QString&, int*) override { return false; }
  bool setInt(const QString&, int) override { return true; }
};

// The identity reply of a keyboard with these bytes 6 to 9.
Bytes reply(Bytes identity) {
  Bytes bytes{0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x43};
  bytes.insert(bytes.end(), identity.begin(), identity.end());
  bytes.insert(bytes.end(), {0x00, 0x00, 0x00, 0x00, 0xF7});
  return bytes;
}

// One keyboard on every input slot and one module out; the keyboard answers the identity
// request from a thread of its own, as a receive thread would.
class ConnectionDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    QStandardPaths::setTestModeEnabled(true);
    systems_ = &testsupport::fakeDeviceSystems();
    app_ResetModules();
    keyboard_ = systems_->midi->addSource("Keyboard");
    systems_->midi->addDestination("Module");
    ASSERT_TRUE(SoftSynthHolder::getInstance().loadSoftSynthWaveData(QByteArray("wave")));
    SmfPlayer_create(nullptr, nullptr);
    LF_Midi_SetShortMessageCallback([](int, int, int, int, uint64_t) {});
    LF_Midi_SetLongMessageCallback([](int, const uint8_t*, int, uint64_t) {});
    LF_Midi_ResetInPortMap(5);
    std::vector<int> inputs(5, 0);
    ASSERT_EQ(LF_Midi_SetInDevices(5, inputs.data()), 0);
    ASSERT_EQ(LF_Midi_SetOutDevice(0), 0);
    setQmlDialogRoot(&root_);
    gModelModeMngr.changeModelMode(kModelModeTrb);
  }
  void TearDown() override {
    if (answerer_.joinable()) answerer_.join();
    setQmlDialogRoot(nullptr);
    gModelModeMngr.changeModelMode(kModelModeTrb);
    app_ResetModules();
  }

  // The keyboard's answer once the request went out.
  void answerWith(Bytes bytes) {
    QTimer::singleShot(0, [this, bytes] {
      answerer_ = std::thread([this, bytes] {
        if (systems_->midi->waitForSends(1, std::chrono::seconds(5))) {
          systems_->midi->inject(keyboard_, {{0, bytes}});
        }
      });
    });
  }

  testsupport::FakeDeviceSystems* systems_ = nullptr;
  uint32_t keyboard_ = 0;
  testsupport::StubDialogRoot root_{QStringLiteral("0")};
  std::thread answerer_;
};

TEST_F(ConnectionDialogTest, ASmallerKeyboardInTheLargerModeIsOfferedTheSwitch) {
  NoSettings settings;
  ScreenArrangement screen(nullptr, nullptr, nullptr, &settings);
  MidiDeviceConnectionDialog dialog(&screen);
  int finished = 0;
  QObject::connect(&dialog, &MidiDeviceConnectionDialog::finishMIDIConnection, [&] { ++finished; });
  answerWith(reply({0x00, 0x44, 0x3E, 0x1F}));
  dialog.onStartMIDIConnection();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(root_.connectionStages(), (std::vector<int>{0, 1}));
  EXPECT_EQ(screen.modelName(), "KV-140\nKX-140");
  EXPECT_TRUE(gModelModeMngr.isTra());
  // Already in that mode: connected, no question.
  answerer_.join();
  answerWith(reply({0x00, 0x44, 0x3E, 0x1F}));
  dialog.onStartMIDIConnection();
  EXPECT_EQ(root_.connectionStages(), (std::vector<int>{0, 1, 0, 3}));
}

TEST_F(ConnectionDialogTest, AReplyOutsideTheFamiliesFailsAfterTheSecond) {
  NoSettings settings;
  ScreenArrangement screen(nullptr, nullptr, nullptr, &settings);
  MidiDeviceConnectionDialog dialog(&screen);
  answerWith(reply({0x00, 0x4D, 0x3E, 0x1F}));
  QElapsedTimer elapsed;
  elapsed.start();
  dialog.onStartMIDIConnection();
  EXPECT_GE(elapsed.elapsed(), MidiDeviceConnectionDialog::kReplyTimeoutMs);
  EXPECT_EQ(root_.connectionStages(), (std::vector<int>{0, 4}));
  EXPECT_FALSE(gModelModeMngr.isTra());
}

TEST_F(ConnectionDialogTest, TheSynthesizerAsOutputStartsNoDialog) {
  NoSettings settings;
  ScreenArrangement screen(nullptr, nullptr, nullptr, &settings);
  MidiDeviceConnectionDialog dialog(&screen);
  ASSERT_EQ(LF_Midi_SetOutDevice(1), 0);
  dialog.onStartMIDIConnection();
  EXPECT_TRUE(root_.connectionStages().empty());
}

}  // namespace
