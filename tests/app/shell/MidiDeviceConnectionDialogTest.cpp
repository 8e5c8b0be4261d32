#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimer>
#include <QUndoStack>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/device/SoftSynthHolder.h"
#include "app/playback/PlayerController.h"
#include "app/playback/SmfPlayer.h"
#include "app/qml/AreaSelectorViewModel.h"
#include "app/qml/IntSettingsIF.h"
#include "app/qml/PositionConverter.h"
#include "app/qml/QmlDialog.h"
#include "app/qml/ScreenArrangement.h"
#include "app/qml/SectionLabelViewModel.h"
#include "app/qml/SectionViewModel.h"
#include "app/qml/modelModeEditor.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MidiDeviceConnectionDialog.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/UsageEventSender.h"
#include "app/shell/appReset.h"
#include "app/shell/coreInterface.h"
#include "core/convert/TavirelCore.h"
#include "core/convert/modelModeMngr.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FakePlayerHost.h"
#include "tests/support/InstrumentSimulator.h"
#include "tests/support/LoopbackHttpServer.h"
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
  // Room for the whole reply up front: gcc 12 at -O2 misreads an insert at end() that
  // reallocates as an out-of-bounds write.
  bytes.reserve(bytes.size() + identity.size() + 5);
  bytes.insert(bytes.end(), identity.begin(), identity.end());
  bytes.insert(bytes.end(), {0x00, 0x00, 0x00, 0x00, 0xF7});
  return bytes;
}

// What the dialog's switch goes through: an editor that makes it an undo step.
struct ModeSwitch {
  NoSettings settings;
  ScreenArrangement screen{nullptr, nullptr, nullptr, &settings};
  testsupport::FakePlaybackCore playback;
  testsupport::FakePlayerWindow window;
  PositionConverter positions{playback};
  SectionViewModel sections{gTavirelCore};
  SectionLabelViewModel labels{gTavirelCore, sections, positions};
  AreaSelectorViewModel areaSelector;
  PlayerController player{nullptr, &window, &playback};
  QUndoStack undoStack;
  modelModeEditor editor{
      SectionEditViews(gTavirelCore, sections, labels, screen, player, areaSelector),
      gModelModeMngr, undoStack};
};

// One keyboard on every input slot and one module out; the keyboard answers the identity
// request from a thread of its own, as a receive thread would.
class ConnectionDialogTest : public testing::Test {
 protected:
  // Before any member of a derived fixture: their view models measure text with the
  // application's fonts.
  ConnectionDialogTest() { testsupport::ensureQtApplication(); }
  void SetUp() override {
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
    // Which question the switch asks depends on whether there is data to convert: none here.
    gTavirelCore.clear();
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
  ModeSwitch modes;
  ScreenArrangement& screen = modes.screen;
  MidiDeviceConnectionDialog dialog(&modes.editor, &screen);
  int finished = 0;
  QObject::connect(&dialog, &MidiDeviceConnectionDialog::finishMIDIConnection, [&] { ++finished; });
  answerWith(reply({0x00, 0x44, 0x3E, 0x1F}));
  dialog.onStartMIDIConnection();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(root_.connectionStages(), (std::vector<int>{0, 1}));
  EXPECT_EQ(screen.modelName(), "KV-140\nKX-140");
  EXPECT_TRUE(gModelModeMngr.isTra());
  // The switch is a step the user can undo.
  EXPECT_EQ(modes.undoStack.count(), 1);
  // Already in that mode: connected, no question.
  answerer_.join();
  answerWith(reply({0x00, 0x44, 0x3E, 0x1F}));
  dialog.onStartMIDIConnection();
  EXPECT_EQ(root_.connectionStages(), (std::vector<int>{0, 1, 0, 3}));
}

// A termination signal's end (the application's exit) while the switch is asked: the wait ended
// with nobody's answer, and the root's earlier text, read as a number, was 0, the switch.
TEST_F(ConnectionDialogTest, TheApplicationsExitWhileTheSwitchIsAskedKeepsTheMode) {
  ModeSwitch modes;
  MidiDeviceConnectionDialog dialog(&modes.editor, &modes.screen);
  root_.setAnswer(QString());
  answerWith(reply({0x00, 0x44, 0x3E, 0x1F}));
  QTimer asked;
  QObject::connect(&asked, &QTimer::timeout, [this] {
    if (root_.connectionStages().size() == 2) QCoreApplication::exit(0);
  });
  asked.start(5);
  QTimer::singleShot(0, &dialog, [&dialog] { dialog.onStartMIDIConnection(); });
  ASSERT_TRUE(testsupport::runApplicationUntilQuit());
  EXPECT_EQ(root_.connectionStages(), (std::vector<int>{0, 1}));
  EXPECT_FALSE(gModelModeMngr.isTra());
  EXPECT_EQ(modes.undoStack.count(), 0);
}

TEST_F(ConnectionDialogTest, AReplyOutsideTheFamiliesFailsAfterTheSecond) {
  ModeSwitch modes;
  ScreenArrangement& screen = modes.screen;
  MidiDeviceConnectionDialog dialog(&modes.editor, &screen);
  answerWith(reply({0x00, 0x4D, 0x3E, 0x1F}));
  QElapsedTimer elapsed;
  elapsed.start();
  dialog.onStartMIDIConnection();
  EXPECT_GE(elapsed.elapsed(), MidiDeviceConnectionDialog::kReplyTimeoutMs);
  EXPECT_EQ(root_.connectionStages(), (std::vector<int>{0, 4}));
  EXPECT_FALSE(gModelModeMngr.isTra());
}

TEST_F(ConnectionDialogTest, TheSynthesizerAsOutputStartsNoDialog) {
  ModeSwitch modes;
  ScreenArrangement& screen = modes.screen;
  MidiDeviceConnectionDialog dialog(&modes.editor, &screen);
  ASSERT_EQ(LF_Midi_SetOutDevice(1), 0);
  dialog.onStartMIDIConnection();
  EXPECT_TRUE(root_.connectionStages().empty());
}

// The simulated keyboard behind the fake ports: what the program sends to "Module" reaches
// it, and its replies come back from "Keyboard" on its own thread.
class SimulatedKeyboard {
 public:
  SimulatedKeyboard(testsupport::FakeDeviceSystems& systems, uint32_t keyboard)
      : systems_(systems),
        simulator_([&systems, keyboard](const uint8_t* bytes, uint32_t length) {
          systems.midi->inject(keyboard, {{0, Bytes(bytes, bytes + length)}});
        }),
        forwarder_([this] { forward(); }) {}
  ~SimulatedKeyboard() {
    stop_ = true;
    forwarder_.join();
  }
  InstrumentSimulator& simulator() { return simulator_; }

 private:
  void forward() {
    size_t forwarded = 0;
    while (!stop_) {
      if (!systems_.midi->waitForSends(forwarded + 1, std::chrono::milliseconds(20))) continue;
      const auto sent = systems_.midi->sent();
      for (; forwarded < sent.size(); ++forwarded) {
        const Bytes& bytes = sent[forwarded].bytes;
        simulator_.receive(bytes.data(), static_cast<uint32_t>(bytes.size()));
      }
    }
  }

  testsupport::FakeDeviceSystems& systems_;
  InstrumentSimulator simulator_;
  std::atomic<bool> stop_{false};
  std::thread forwarder_;
};

// The connection against the simulated keyboard, with a loaded song when a case needs one and
// the usage events going to a local server.
class InstrumentConnectionTest : public ConnectionDialogTest {
 protected:
  void SetUp() override {
    ConnectionDialogTest::SetUp();
    sender_->setBaseAddress(server_.baseAddress("usage"));
    sender_->setUserId("user7");
    sender_->setSendingAllowed(true);
  }
  void TearDown() override {
    sender_->setSendingAllowed(false);
    sender_->setBaseAddress(QString());
    gTavirelCore.clear();
    ConnectionDialogTest::TearDown();
  }
  // The simulator's next identity reply names the keyboard with these bytes 6 to 9.
  static void answerAs(SimulatedKeyboard& keyboard, Bytes identity) {
    keyboard.simulator().script(InstrumentSimulator::kIdentity,
                                InstrumentSimulator::raw(reply(std::move(identity))));
  }
  // The body of each usage event of that name, in order of arrival.
  std::vector<QJsonObject> eventsNamed(const QString& name) const {
    std::vector<QJsonObject> bodies;
    for (const auto& request : server_.requests()) {
      if (QString::fromUtf8(request.path).section('/', 3, 3) == name) {
        bodies.push_back(QJsonDocument::fromJson(request.body).object());
      }
    }
    return bodies;
  }

  ModeSwitch modes_;
  ScreenArrangement& screen_ = modes_.screen;
  MidiDeviceConnectionDialog dialog_{&modes_.editor, &screen_};
  std::shared_ptr<UsageEventSender> sender_ = UsageEventSender::instance();
  testsupport::LoopbackHttpServer server_;
};

// With a song loaded the question warns that the data will be converted; the change is logged
// with the model, the refusal changes nothing.
TEST_F(InstrumentConnectionTest, AProjectInTheLargerModeGetsTheWarningAndTheChangeIsLogged) {
  ASSERT_EQ(gTavirelCore.openSmf(QStringLiteral(SF_TEST_DATA_DIR "/gm_band.mid").toStdWString()),
            kOk)
      << gTavirelCore.getStrErr();
  ASSERT_TRUE(gTavirelCore.hasBufferForSaveProjectFile());
  SimulatedKeyboard keyboard(*systems_, keyboard_);

  root_.setAnswer(QStringLiteral("1"));
  answerAs(keyboard, {0x00, 0x44, 0x3E, 0x1F});
  dialog_.onStartMIDIConnection();
  EXPECT_EQ(root_.connectionStages(), (std::vector<int>{0, 2}));
  EXPECT_FALSE(gModelModeMngr.isTra());

  root_.setAnswer(QStringLiteral("0"));
  answerAs(keyboard, {0x00, 0x44, 0x3E, 0x1F});
  dialog_.onStartMIDIConnection();
  EXPECT_EQ(root_.connectionStages(), (std::vector<int>{0, 2, 0, 2}));
  EXPECT_EQ(screen_.modelName(), "KV-140\nKX-140");
  EXPECT_TRUE(gModelModeMngr.isTra());
  EXPECT_EQ(keyboard.simulator().count(InstrumentSimulator::kIdentity), 2u);

  ASSERT_TRUE(server_.waitForRequests(3, 5000));
  const QJsonObject model{{"Method", "openMidiConnectDialog"}, {"ModelName", "KV-140/KX-140"}};
  EXPECT_EQ(eventsNamed("model_name"), (std::vector<QJsonObject>{model, model}));
  EXPECT_EQ(eventsNamed("model_mode_change"),
            (std::vector<QJsonObject>{{{"Method", "ChangeByMIDISetting"}, {"Mode", "TRA"}}}));
}

// A larger keyboard is never offered the change; a code missing from the table connects
// without a name and without a usage event; a silent keyboard fails after the wait.
TEST_F(InstrumentConnectionTest, LargerAndUnknownKeyboardsConnectWithoutAQuestion) {
  SimulatedKeyboard keyboard(*systems_, keyboard_);
  answerAs(keyboard, {0x00, 0x44, 0x42, 0x1C});
  dialog_.onStartMIDIConnection();
  EXPECT_EQ(screen_.modelName(), "Aurelia");
  answerAs(keyboard, {0x00, 0x44, 0x4C, 0x1F});
  dialog_.onStartMIDIConnection();
  EXPECT_EQ(screen_.modelName(), "");
  keyboard.simulator().script(InstrumentSimulator::kIdentity, InstrumentSimulator::silent());
  dialog_.onStartMIDIConnection();
  EXPECT_EQ(root_.connectionStages(), (std::vector<int>{0, 3, 0, 3, 0, 4}));
  EXPECT_FALSE(gModelModeMngr.isTra());
  ASSERT_TRUE(server_.waitForRequests(1, 5000));
  EXPECT_EQ(eventsNamed("model_name").size(), 1u);
}

// Replies keep coming while attempts end and the next one puts its own waiter in place: a
// delivery in progress finishes before its waiter goes, and every attempt sees a reply.
TEST_F(InstrumentConnectionTest, RepliesArrivingWhileTheWaiterIsReplacedReachOnlyALiveOne) {
  // Each attempt would log the model, and requests still connecting when the process ends
  // bring it down; this case is about the waiter alone.
  sender_->setSendingAllowed(false);
  std::atomic<bool> stop{false};
  std::thread flood([&] {
    const Bytes larger = reply({0x00, 0x44, 0x2C, 0x1F});
    while (!stop) systems_->midi->inject(keyboard_, {{0, larger}});
  });
  constexpr int kAttempts = 25;
  for (int attempt = 0; attempt < kAttempts; ++attempt) dialog_.onStartMIDIConnection();
  stop = true;
  flood.join();
  std::vector<int> expected;
  for (int attempt = 0; attempt < kAttempts; ++attempt) expected.insert(expected.end(), {0, 3});
  EXPECT_EQ(root_.connectionStages(), expected);
  EXPECT_EQ(screen_.modelName(), "KS-300");
}

}  // namespace
