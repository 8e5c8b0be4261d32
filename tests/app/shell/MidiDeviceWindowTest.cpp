/*
 * Drives MidiDeviceWindow twice: alone, with its signals and usage events recorded, and inside the
 * main window, whose handlers turn device numbers into open ports and stored names. Both fixtures
 * put named devices into the fake device systems first, so an index in a test means a place in
 * that list. In the first, a tap on OK is judged by the signals it emits; in the second, by the
 * settings, the messages shown and the port state that LF_Midi_ calls report.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <string>
#include <vector>

#include "app/device/SoftSynthHolder.h"
#include "app/playback/SmfPlayer.h"
#include "app/shell/CalventoSettings.h"
#include "app/shell/MidiDeviceWindow.h"
#include "app/shell/MidiInterface.h"
#include "app/shell/appReset.h"
#include "tests/app/shell/MainWindowHarness.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/RecordingMessageDialog.h"

namespace {

using Names = std::vector<QString>;

// Compared as whole vectors, so a missing, additional or reordered usage event fails a test just
// as a wrong name does.
struct Event {
  std::string name;
  std::string device;
  bool operator==(const Event&) const = default;
};

// What the device view's object told the application, in order.
struct Emitted {
  // One word per signal, whichever signal it was; the values go to the vectors below, so a test
  // can check the sequence apart from what was sent.
  std::vector<std::string> order;
  std::vector<std::vector<int>> inputs;
  std::vector<int> outputs;
  std::vector<QString> audio;
};

// Three keyboards, one module, one sound card and the synthesizer over a stand-in image; the
// player's device owner with five empty input slots and settings of its own.
class MidiDeviceWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    QStandardPaths::setTestModeEnabled(true);
    // Removed before and after each test, since a name left in the settings would preselect a
    // device when the next window opens.
    QFile::remove(CalventoSettings::settingsFilePath());
    systems_ = &testsupport::fakeDeviceSystems();
    app_ResetModules();
    // The order of adding is the order of the list: "Keyboard 2" is index 2 in the tests below.
    for (const char* name : {"Keyboard 0", "Keyboard 1", "Keyboard 2"}) {
      systems_->midi->addSource(name);
    }
    systems_->midi->addDestination("Module");
    speakers_ = systems_->audio->addDevice({.name = "Speakers"});
    SmfPlayer_create(nullptr, nullptr);
    LF_Midi_ResetInPortMap(5);
  }
  void TearDown() override {
    // The holder is a shared instance and the windows are locals of the test bodies, gone by now,
    // so the sound is stopped here on the holder itself.
    SoftSynthHolder::getInstance().stopSoftSynthAudio();
    app_ResetModules();
    QFile::remove(CalventoSettings::settingsFilePath());
  }

  // The object as the window makes it, every signal and usage event recorded.
  std::unique_ptr<MidiDeviceWindow> make(const QString& waveDataName = "iTQLTGData.tbl") {
    auto window = std::make_unique<MidiDeviceWindow>(
        nullptr, waveDataName,
        [this](const std::string& name, const std::vector<std::string>&,
               const std::vector<std::string>& values) {
          // The device name is the second value, so an event logged with fewer than two values
          // would read past the end here.
          events_.push_back({name, values[1]});
        });
    // The lambdas write to the fixture, which outlives the windows made in a test body. Two
    // windows made in one test share the same records.
    QObject::connect(window.get(), &MidiDeviceWindow::stopPlayer,
                     [this] { emitted_.order.push_back("stop"); });
    QObject::connect(window.get(), &MidiDeviceWindow::onChangeMidiInDeviceNo,
                     [this](std::vector<int> inputs) {
                       emitted_.order.push_back("in");
                       emitted_.inputs.push_back(inputs);
                     });
    QObject::connect(window.get(), &MidiDeviceWindow::onChangeMidiOutDeviceNo, [this](int out) {
      emitted_.order.push_back("out");
      emitted_.outputs.push_back(out);
    });
    QObject::connect(window.get(), &MidiDeviceWindow::onChangeAudioOutDevice,
                     [this](const QString& name) {
                       emitted_.order.push_back("audio");
                       emitted_.audio.push_back(name);
                     });
    QObject::connect(window.get(), &MidiDeviceWindow::onFinishedOKButtonTap,
                     [this] { emitted_.order.push_back("finished"); });
    return window;
  }

  testsupport::FakeDeviceSystems* systems_ = nullptr;
  uint32_t speakers_ = 0;
  Emitted emitted_;
  std::vector<Event> events_;
};

TEST_F(MidiDeviceWindowTest, OkAppliesTheOneInputToEverySlotLogsBothNamesThenFinishes) {
  auto window = make();
  window->open();
  // Input, output, audio: the single input 2 becomes {2, 2, 2, 2, 2}, output 0 is "Module", and
  // audio -1 adds no "audio" entry. The two stops expected below cover open() and this tap
  // together.
  window->onTapOKButton(2, 0, -1);
  EXPECT_EQ(emitted_.order, (std::vector<std::string>{"stop", "stop", "in", "out", "finished"}));
  ASSERT_EQ(emitted_.inputs.size(), 1u);
  EXPECT_EQ(emitted_.inputs[0], (std::vector<int>{2, 2, 2, 2, 2}));
  EXPECT_EQ(emitted_.outputs, std::vector<int>{0});
  EXPECT_EQ(events_,
            (std::vector<Event>{{"midi_in_change", "Keyboard 2"}, {"midi_out_change", "Module"}}));
}

// Only indices inside the lists shown are logged; -1 and the end of a list are not.
TEST_F(MidiDeviceWindowTest, IndicesOutsideTheListsAreAppliedButNotLogged) {
  auto window = make();
  window->open();
  // With three keyboards the valid inputs are 0 to 2, so 3 is the first one past the end.
  window->onTapOKButton(3, -1, -1);
  // Asking the list for its size keeps this index at the end whether or not the synthesizer is in
  // it.
  window->onTapOKButton(-1, static_cast<int>(window->midiOutDeviceList().size()), -1);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(std::count(emitted_.order.begin(), emitted_.order.end(), "finished"), 2);
  // Before any view was opened the lists are empty, so nothing can be logged.
  auto unopened = make();
  // After open() index 0 would name "Keyboard 0"; the missing open(), not the index, keeps the
  // event out.
  unopened->onTapOKButton(0, 0, -1);
  EXPECT_EQ(events_.size(), 0u);
}

TEST_F(MidiDeviceWindowTest, AStringIndexOnlyStopsThePlayer) {
  auto window = make();
  // The text holds a number that would be valid as an int, so it is the type that is refused. One
  // tap has it as input, the other as output, and neither gets as far as "finished".
  window->onTapOKButton(QStringLiteral("2"), 0, 0);
  window->onTapOKButton(0, QStringLiteral("0"), 0);
  EXPECT_EQ(emitted_.order, (std::vector<std::string>{"stop", "stop"}));
  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(systems_->audio->isRunning(speakers_));
}

TEST_F(MidiDeviceWindowTest, AudioMinusOneStopsTheSynthesizerSoundWithoutAnAudioChange) {
  auto window = make();
  // The object's own load found no resource here; the stand-in image gives the device back.
  ASSERT_TRUE(SoftSynthHolder::getInstance().loadSoftSynthWaveData(QByteArray("wave")));
  ASSERT_EQ(window->audioOutDeviceList(), QStringList{"Speakers"});
  // Sound has to be running before -1 can be seen to stop it. This tap starts the speakers and
  // emits the one audio change; the tap with -1 stops them and the count stays 1.
  window->onTapOKButton(-1, -1, 0);
  EXPECT_TRUE(systems_->audio->isRunning(speakers_));
  EXPECT_EQ(emitted_.audio, std::vector<QString>{"Speakers"});
  window->onTapOKButton(-1, -1, -1);
  EXPECT_FALSE(systems_->audio->isRunning(speakers_));
  EXPECT_EQ(emitted_.audio.size(), 1u);
}

TEST_F(MidiDeviceWindowTest, OpenShowsTheSavedNamesWithTheSynthesizerLast) {
  {
    CalventoSettings settings;
    // One name per slot, but the view shows a single input: the first slot's "Keyboard 1" gives
    // index 1, although the other four are empty.
    settings.setStringArray("inputPortArray", Names{"Keyboard 1", "", "", "", ""});
    settings.setString("midi_out_dev_name", "Tavirel Synth");
    settings.setString("audio_out_dev_name", "Speakers");
  }
  auto window = make();
  window->open();
  EXPECT_EQ(window->midiInDeviceList(), (QStringList{"Keyboard 0", "Keyboard 1", "Keyboard 2"}));
  // The synthesizer comes after the hardware outputs, so with one module its index is 1.
  EXPECT_EQ(window->midiOutDeviceList(), (QStringList{"Module", "Tavirel Synth"}));
  EXPECT_EQ(window->midiInListCurrentIndex(), 1);
  EXPECT_EQ(window->midiOutListCurrentIndex(), 1);
  EXPECT_EQ(window->audioOutListCurrentIndex(), 0);
  // A name no longer offered, and a case that differs, choose nothing.
  {
    CalventoSettings settings;
    settings.setString("midi_out_dev_name", "Gone");
    settings.setString("audio_out_dev_name", "speakers");
  }
  // The same object opens again and reads the settings afresh, so the earlier choices 1 and 0 give
  // way to -1 instead of lingering.
  window->open();
  EXPECT_EQ(window->midiOutListCurrentIndex(), -1);
  EXPECT_EQ(window->audioOutListCurrentIndex(), -1);
}

TEST_F(MidiDeviceWindowTest, WithoutTheWaveDataNoSynthesizerIsMadeAndNoSoundStarts) {
  // Loaded first so that the null device below is the result of making the window with a missing
  // file, not just the state the holder started in.
  ASSERT_TRUE(SoftSynthHolder::getInstance().loadSoftSynthWaveData(QByteArray("wave")));
  auto window = make(QStringLiteral("missing.tbl"));
  EXPECT_TRUE(SoftSynthHolder::getInstance().getSynthDevice().isNull());
  window->onTapOKButton(-1, -1, 0);
  EXPECT_FALSE(systems_->audio->isRunning(speakers_));
}

// The window's reactions: devices by number in, names in the settings out.
class MainWindowDevices : public MainWindowHarness {
 protected:
  // start() comes last, so the window comes up with its devices already in the lists.
  void SetUp() override {
    MainWindowHarness::SetUp();
    systems_ = &testsupport::fakeDeviceSystems();
    app_ResetModules();
    for (const char* name : {"Keyboard 0", "Keyboard 1"}) systems_->midi->addSource(name);
    systems_->midi->addDestination("Module");
    start();
  }
  void TearDown() override {
    MainWindowHarness::TearDown();
    app_ResetModules();
  }
  // Read through a new settings object at each call, so the tests compare what was stored and not
  // what the window remembers.
  static Names storedPorts() {
    Names names;
    CalventoSettings().getStringArray("inputPortArray", &names, 5);
    return names;
  }
  testsupport::FakeDeviceSystems* systems_ = nullptr;
};

TEST_F(MainWindowDevices, AFailingSecondInputShowsOneMessageAndKeepsTheStoredPorts) {
  // In place before the first assignment, so a message from that good one would also count against
  // the single message expected.
  testsupport::RecordingMessageDialog dialog;
  window_->onChangeMidiInDeviceNo({0, 0, 0, 0, 0});
  const Names before = storedPorts();
  ASSERT_EQ(before, (Names{"Keyboard 0", "Keyboard 0", "Keyboard 0", "Keyboard 0", "Keyboard 0"}));
  systems_->midi->setFailures({.connect = true});
  // Device 0 is already open from the call above; only slot 1 needs a new connection, so it alone
  // can fail and be reported.
  window_->onChangeMidiInDeviceNo({0, 1, 0, 0, 0});
  ASSERT_EQ(dialog.messages().size(), 1u);
  EXPECT_EQ(dialog.messages()[0].title, "MIDI Input Port 1:\n");
  EXPECT_EQ(dialog.messages()[0].text, "MIDI Input Port 1:\nOpen MIDI-In Device Error.");
  EXPECT_EQ(storedPorts(), before);
}

TEST_F(MainWindowDevices, NegativeChoicesAreAppliedButNeitherReportedNorStored) {
  testsupport::RecordingMessageDialog dialog;
  // Valid choices go first, to leave names in the settings that the negative ones could overwrite.
  window_->onChangeMidiOutDeviceNo(0);
  window_->onChangeMidiInDeviceNo({1, 1, 1, 1, 1});
  window_->onChangeMidiOutDeviceNo(-1);
  // One -1 in the first slot is enough to keep the whole array from being stored: the settings
  // still hold "Keyboard 1" five times, while the ports now report {-1, 0, 0, 0, 0}.
  window_->onChangeMidiInDeviceNo({-1, 0, 0, 0, 0});
  QString out;
  CalventoSettings().getString("midi_out_dev_name", &out);
  EXPECT_EQ(out, "Module");
  EXPECT_FALSE(LF_Midi_IsOutDeviceSet());
  EXPECT_EQ(storedPorts(), Names(5, "Keyboard 1"));
  std::vector<int> assigned(5);
  LF_Midi_GetInDevices(5, assigned.data());
  EXPECT_EQ(assigned, (std::vector<int>{-1, 0, 0, 0, 0}));
  EXPECT_TRUE(dialog.messages().empty());
}

// An index past the list asks for no device; an empty list turns a request for 0 into none.
TEST_F(MainWindowDevices, AnIndexPastTheInputListIsNoDevice) {
  window_->onChangeMidiInDeviceNo({5, 5, 5, 5, 5});
  // Five empty names replace the stored ones here, whereas a -1 in the first slot leaves the
  // stored names as they were.
  EXPECT_EQ(storedPorts(), Names(5, ""));
}

TEST_F(MainWindowDevices, TheResetButtonOpensTheSameNamesAgain) {
  MidiDeviceWindow* devices = window_->midiDeviceWindow();
  ASSERT_NE(devices, nullptr);
  devices->open();
  devices->onTapOKButton(1, 0, -1);
  ASSERT_EQ(storedPorts(), Names(5, "Keyboard 1"));
  // A running total of connects, unlike connectionCount(), which is what is open now. Reopening
  // raises the total while the open count stays 1, as all five slots share one keyboard.
  const int connects = systems_->midi->connectCount();
  devices->onTapResetDeviceButton();
  EXPECT_GT(systems_->midi->connectCount(), connects);
  EXPECT_EQ(systems_->midi->connectionCount(), 1);
  EXPECT_TRUE(LF_Midi_IsChordInDeviceSet());
  EXPECT_TRUE(LF_Midi_IsOutDeviceSet());
  EXPECT_EQ(devices->midiInListCurrentIndex(), 1);
}

}  // namespace
