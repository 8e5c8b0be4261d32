#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "app/device/MidiDevice.h"
#include "app/playback/MidiMngr.h"
#include "app/playback/PreviewClock.h"
#include "app/playback/TempoMap.h"
#include "app/playback/playbackReset.h"
#include "core/mixer/mixerEditorForSmf.h"
#include "core/model/CSmf.h"
#include "tests/support/DeviceTestEnvironment.h"
#include "tests/support/FakeMidiSystem.h"
#include "tests/support/PreviewTestDoubles.h"

namespace {

using Bytes = std::vector<u8>;
using namespace std::chrono_literals;

// Virtual time for both song threads. Only the producer's waits move it, and only after the
// consumer found nothing due, so every record goes out before its due time has passed and
// the producer is never late, unless a waited millisecond is made longer than the time to its
// next record. A ceiling the test lowers holds playback at a point.
class SongClock : public PreviewClock {
 public:
  // Ten times faster than real by default: stamps stay exact, and loaded test machines finish
  // quickly.
  explicit SongClock(u64 microsecondsPerWaitedMs = 10000)
      : microsecondsPerWaitedMs_(microsecondsPerWaitedMs) {}
  u64 nowMicroseconds() override { return now_.load(); }
  void sleepMilliseconds(u32 milliseconds) override {
    if (dynamic_cast<CMidiProcessor2*>(QThread::currentThread()) != nullptr) {
      consumerIdle_ = true;
    } else if (consumerIdle_.exchange(false)) {
      const u64 next = now_.load() + u64{milliseconds} * microsecondsPerWaitedMs_;
      if (next <= ceiling_.load()) now_ = next;
    }
    std::this_thread::yield();
  }
  // Each wait of either thread counts as a poll, whatever it waits for.
  void waitUntil(u64, WakeSignal&) override { sleepMilliseconds(1); }
  void setCeiling(u64 ceiling) { ceiling_ = ceiling; }

 private:
  const u64 microsecondsPerWaitedMs_;
  std::atomic<u64> now_{1'000'000};
  std::atomic<u64> ceiling_{~u64{0}};
  std::atomic<bool> consumerIdle_{false};
};

// Process-wide hooks record into one place the test waits on.
struct Observed {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> stopReasons;
  int lamps = 0;
  std::vector<std::array<u8, 4>> sounds;

  template <class Predicate>
  bool waitFor(Predicate done, std::chrono::milliseconds deadline = 10s) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, deadline, [&] { return done(*this); });
  }
};
Observed* g_observed = nullptr;

void onStop(int reason) {
  std::lock_guard lock(g_observed->mutex);
  g_observed->stopReasons.push_back(reason);
  g_observed->changed.notify_all();
}
void onLamp(u8) {
  std::lock_guard lock(g_observed->mutex);
  ++g_observed->lamps;
  g_observed->changed.notify_all();
}
std::vector<u32> g_positions;  // written on the producer thread, read after it ended
void onPosition(u32, u32 tick) {
  g_positions.push_back(tick);
}
void onSound(u8 channel, u8 msb, u8 lsb, u8 program) {
  std::lock_guard lock(g_observed->mutex);
  g_observed->sounds.push_back({channel, msb, lsb, program});
}

// A song file written out event by event: delta time (below 128 ticks per byte group) and
// the raw bytes of one event.
struct TrackEvent {
  u32 delta;
  Bytes bytes;
};

Bytes songImage(u16 division, const std::vector<TrackEvent>& events) {
  Bytes body;
  for (const TrackEvent& event : events) {
    Bytes delta{static_cast<u8>(event.delta & 0x7F)};
    for (u32 rest = event.delta >> 7; rest != 0; rest >>= 7) {
      delta.insert(delta.begin(), static_cast<u8>((rest & 0x7F) | 0x80));
    }
    body.insert(body.end(), delta.begin(), delta.end());
    body.insert(body.end(), event.bytes.begin(), event.bytes.end());
  }
  Bytes image{'M',
              'T',
              'h',
              'd',
              0,
              0,
              0,
              6,
              0,
              0,
              0,
              1,
              static_cast<u8>(division >> 8),
              static_cast<u8>(division & 0xFF),
              'M',
              'T',
              'r',
              'k'};
  const u32 size = static_cast<u32>(body.size());
  for (int shift = 24; shift >= 0; shift -= 8) image.push_back(static_cast<u8>(size >> shift));
  image.insert(image.end(), body.begin(), body.end());
  return image;
}

class SongPlayerTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::ensureQtApplication();
    systems_ = &testsupport::fakeDeviceSystems();
    playback_ResetModules();
    systems_->midi->clear();
    systems_->midi->addDestination("Module");
    MidiDevice::createInstance();
    ASSERT_FALSE(g_midiDevice.isNull());
    ASSERT_EQ(g_midiDevice->selectMidiOutDevice(0), kOk);
    ASSERT_EQ(g_midiDevice->openMidiOutDevice(), kOk);
    g_observed = &observed_;
    addSmfStopListener(onStop);
    setSongViewHooks(onLamp, onSound);
  }
  void TearDown() override {
    player_.reset();
    playback_ResetModules();
    g_observed = nullptr;
  }

  void load(u16 division, const std::vector<TrackEvent>& events, s32 length) {
    ASSERT_EQ(song_.load(songImage(division, events)), kOk);
    player_ = std::make_unique<MidiMngr>(&song_, &mixer_);
    player_->setClock(&clock_);
    player_->setSongLength(length);
  }
  bool waitForStops(size_t count) {
    return observed_.waitFor([&](Observed& o) { return o.stopReasons.size() >= count; });
  }
  std::vector<testsupport::FakeMidiSystem::Sent> sent() { return systems_->midi->sent(); }

  testsupport::FakeDeviceSystems* systems_ = nullptr;
  SongClock clock_;
  Observed observed_;
  CSmf song_;
  mixerEditorForSmf mixer_;
  std::unique_ptr<MidiMngr> player_;
};

// Index of the first message after the start-of-pass TQ System On.
size_t afterReset(const std::vector<testsupport::FakeMidiSystem::Sent>& sent, size_t from = 0) {
  const Bytes tqOn{0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
  for (size_t i = from; i < sent.size(); ++i) {
    if (sent[i].bytes == tqOn) return i + 1;
  }
  return sent.size();
}

// Three quarter notes one after another, at 480 ticks per quarter.
std::vector<TrackEvent> threeNotes() {
  return {{0, {0x90, 0x3C, 0x64}},   {480, {0x80, 0x3C, 0x00}}, {0, {0x90, 0x3E, 0x64}},
          {480, {0x80, 0x3E, 0x00}}, {0, {0x90, 0x40, 0x64}},   {480, {0x80, 0x40, 0x00}},
          {0, {0xFF, 0x2F, 0}}};
}

}  // namespace

TEST(TempoMapTest, ConvertsTicksAndClockBothWays) {
  struct Case {
    const char* name;
    std::vector<TrackEvent> events;
    u64 tick;
    u64 micros;
  };
  const std::vector<Case> cases = {
      {"no tempo runs at 500000", {{0, {0xFF, 0x2F, 0}}}, 960, 1'000'000},
      {"first tempo after 0 counts from 0",
       {{960, {0xFF, 0x51, 3, 0x0F, 0x42, 0x40}}, {0, {0xFF, 0x2F, 0}}},
       480,
       1'000'000},
      {"second tempo takes over at its tick",
       {{0, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20}},
        {480, {0xFF, 0x51, 3, 0x0F, 0x42, 0x40}},
        {0, {0xFF, 0x2F, 0}}},
       960,
       1'500'000},
      {"malformed tempo is passed over",
       {{0, {0xFF, 0x51, 2, 0x0F, 0x42}},
        {480, {0xFF, 0x51, 3, 0x0F, 0x42, 0x40}},
        {0, {0xFF, 0x2F, 0}}},
       960,
       2'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSmf song;
    ASSERT_EQ(song.load(songImage(480, c.events)), kOk);
    TempoMap map;
    map.build(song);
    EXPECT_EQ(map.microsecondsBetween(c.tick, 0), c.micros);
    EXPECT_EQ(map.microsecondsBetween(0, c.tick), 0u);
    EXPECT_EQ(map.tickAt(5000 + c.micros, 5000, 0), c.tick);
    // Counting from an offset lands on the same tick.
    EXPECT_EQ(map.tickAt(5000 + c.micros - map.microsecondsBetween(240, 0), 5000, 240), c.tick);
  }
}

TEST(ChannelNoteStateTest, CountsPerKeyAndNeverGoesBelowZero) {
  ChannelNoteState state;
  state.noteOff(60);
  EXPECT_FALSE(state.isSounding(60));
  state.noteOn(60);
  state.noteOn(60);
  state.noteOff(60);
  EXPECT_TRUE(state.isSounding(60));
  state.noteOff(60);
  EXPECT_FALSE(state.isSounding(60));
  state.noteOn(61);
  state.reset();
  EXPECT_FALSE(state.isSounding(61));
}

// The song's own events reach the device stamped at the times an independent reader
// (python3-mido) gives for the same file: tempo 600000, then 1000000 at tick 960 and 250000
// at tick 1920, division 480.
TEST_F(SongPlayerTest, PlaysEachEventAtItsTempoMapTime) {
  load(480,
       {{0, {0xFF, 0x51, 3, 0x09, 0x27, 0xC0}},
        {0, {0xC0, 0x00}},
        {0, {0x90, 0x3C, 0x64}},
        {480, {0x80, 0x3C, 0x00}},
        {480, {0xFF, 0x51, 3, 0x0F, 0x42, 0x40}},
        {0, {0xF0, 5, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
        {0, {0x90, 0x40, 0x64}},
        {480, {0xC1, 0x05}},
        {0, {0x91, 0x43, 0x64}},
        {480, {0xFF, 0x51, 3, 0x03, 0xD0, 0x90}},
        {0, {0x80, 0x40, 0x00}},
        {0, {0x81, 0x43, 0x00}},
        {480, {0x90, 0x48, 0x64}},
        {480, {0x80, 0x48, 0x00}},
        {0, {0xFF, 0x2F, 0}}},
       3000);
  g_positions.clear();
  setSmfPositionCallback(onPosition);
  player_->play();
  ASSERT_TRUE(waitForStops(1));
  player_->join();
  setSmfPositionCallback(nullptr);
  EXPECT_EQ(observed_.stopReasons, std::vector<int>{kSmfStopAtEnd});
  // Reported every 100 ms of the 3.76 s the song lasts, from its first tick on.
  ASSERT_GE(g_positions.size(), 37u);
  EXPECT_EQ(g_positions.front(), 0u);
  EXPECT_TRUE(std::is_sorted(g_positions.begin(), g_positions.end()));
  EXPECT_LT(g_positions.back(), 3000u);

  const struct {
    Bytes bytes;
    u64 micros;
  } expected[] = {
      {{0xC0, 0x00}, 0},
      {{0x90, 0x3C, 0x64}, 0},
      {{0x80, 0x3C, 0x00}, 600000},
      {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, 1200000},
      {{0x90, 0x40, 0x64}, 1200000},
      {{0xC1, 0x05}, 2200000},
      {{0x91, 0x43, 0x64}, 2200000},
      {{0x80, 0x40, 0x00}, 3200000},
      {{0x81, 0x43, 0x00}, 3200000},
      {{0x90, 0x48, 0x64}, 3450000},
      {{0x80, 0x48, 0x00}, 3700000},
  };
  const auto all = sent();
  size_t at = afterReset(all);
  ASSERT_LT(at, all.size());
  const u64 start = all[at].microseconds;
  for (const auto& e : expected) {
    auto found = std::find_if(all.begin() + static_cast<long>(at), all.end(),
                              [&](const auto& s) { return s.bytes == e.bytes; });
    ASSERT_NE(found, all.end()) << "missing " << int(e.bytes[0]);
    const u64 micros = found->microseconds - start;
    EXPECT_LE(std::max(micros, e.micros) - std::min(micros, e.micros), 2000u)
        << "status " << int(e.bytes[0]);
    at = static_cast<size_t>(found - all.begin());
  }
  // The end: nothing was left sounding, then all sound off and reset controllers everywhere.
  ASSERT_GE(all.size(), 32u);
  for (u8 c = 0; c < 16; ++c) {
    EXPECT_EQ(all[all.size() - 32 + 2 * c].bytes, (Bytes{static_cast<u8>(0xB0 | c), 0x78, 0}));
    EXPECT_EQ(all[all.size() - 31 + 2 * c].bytes, (Bytes{static_cast<u8>(0xB0 | c), 0x7B, 0}));
  }
}

// Started in bar 5 (tick 7680 at 480 per quarter): the set-up the song made before reaches
// the device once, before the channel's first note, and a repeat of a sent value does not.
TEST_F(SongPlayerTest, StartMidSongChasesTheSetUpOnce) {
  load(480, {{0, {0xB0, 0x00, 0x01}},
             {0, {0xB0, 0x20, 0x02}},
             {0, {0xC0, 0x05}},
             {0, {0xB0, 0x07, 0x64}},
             {0, {0xB0, 0x0A, 0x1E}},
             {0, {0xB0, 0x65, 0x00}},
             {0, {0xB0, 0x64, 0x00}},
             {0, {0xB0, 0x06, 0x0C}},
             {0, {0xB0, 0x63, 0x01}},
             {0, {0xB0, 0x62, 0x08}},
             {0, {0xB0, 0x06, 0x40}},
             {0, {0xD0, 0x50}},
             {0, {0xE0, 0x00, 0x50}},
             {0, {0xF0, 9, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x01, 0x10, 0xF7}},
             {0, {0x91, 0x30, 0x40}},
             {240, {0x81, 0x30, 0x00}},
             {7440, {0x90, 0x3C, 0x64}},
             {0, {0xB0, 0x07, 0x64}},
             {480, {0x80, 0x3C, 0x00}},
             {0, {0xFF, 0x2F, 0}}},
       8160);
  player_->setPlayArea(7680, 7680);
  player_->play();
  ASSERT_TRUE(waitForStops(1));

  const auto all = sent();
  const size_t begin = afterReset(all);
  std::vector<Bytes> chased;
  for (size_t i = begin; i < all.size() && all[i].bytes != Bytes{0x90, 0x3C, 0x64}; ++i) {
    chased.push_back(all[i].bytes);
  }
  const std::vector<Bytes> expected = {
      {0xB0, 0x00, 0x01},
      {0xB0, 0x20, 0x02},
      {0xC0, 0x05},
      {0xF0, 0x43, 0x10, 0x4C, 0x02, 0x01, 0x00, 0x01, 0x10, 0xF7},
      {0xB0, 0x07, 0x64},
      {0xB0, 0x0A, 0x1E},
      // NRPN 1/08 and controller 76 share the vibrato-rate value: the controller sweep sends
      // it first, so the NRPN is not sent again.
      {0xB0, 0x4C, 0x40},
      {0xB0, 0x65, 0x00},
      {0xB0, 0x64, 0x00},
      {0xB0, 0x06, 0x0C},
      {0xD0, 0x50},
      {0xE0, 0x00, 0x50},
  };
  EXPECT_EQ(chased, expected);
  // The held volume at the start position was sent by the chase already; the channel
  // that played only before the start gets nothing.
  EXPECT_EQ(std::count_if(all.begin(), all.end(),
                          [](const auto& s) {
                            return s.bytes == Bytes{0xB0, 0x07, 0x64};
                          }),
            1);
  EXPECT_EQ(std::count_if(all.begin(), all.end(),
                          [](const auto& s) { return s.bytes[0] == 0x91 || s.bytes[0] == 0x81; }),
            0);
}

// A stop while notes sound: one note-off per sounding key (a key struck twice included),
// then all sound off and reset controllers on every channel; the listeners hear reason 0.
TEST_F(SongPlayerTest, StopReleasesSoundingKeysOnceThenSilencesAllChannels) {
  load(480,
       {{0, {0x90, 0x3C, 0x64}},
        {0, {0x91, 0x40, 0x64}},
        {240, {0x90, 0x3C, 0x50}},
        {60000, {0x80, 0x3C, 0x00}},
        {0, {0xFF, 0x2F, 0}}},
       60240);
  clock_.setCeiling(5'000'000);
  player_->play();
  ASSERT_TRUE(observed_.waitFor([](Observed& o) { return o.lamps >= 3; }));
  const size_t before = sent().size();
  player_->stop(kSmfStopByApp);
  ASSERT_TRUE(waitForStops(1));
  EXPECT_EQ(observed_.stopReasons, std::vector<int>{kSmfStopByApp});

  const auto all = sent();
  std::vector<Bytes> tail;
  for (size_t i = before; i < all.size(); ++i) tail.push_back(all[i].bytes);
  std::vector<Bytes> expected = {{0x80, 0x3C, 0x00}, {0x81, 0x40, 0x00}};
  for (u8 c = 0; c < 16; ++c) {
    expected.push_back({static_cast<u8>(0xB0 | c), 0x78, 0x00});
    expected.push_back({static_cast<u8>(0xB0 | c), 0x7B, 0x00});
  }
  EXPECT_EQ(tail, expected);
}

// Song-mixer program edits during playback: banks above 127 go out as 127 on the drum
// channel index and 0 elsewhere; the view hears the bank of the last bank select.
TEST_F(SongPlayerTest, MixerProgramEditMapsWideBanks) {
  load(480, {{0, {0x90, 0x3C, 0x64}}, {3840, {0x80, 0x3C, 0x00}}, {0, {0xFF, 0x2F, 0}}}, 4320);
  clock_.setCeiling(2'000'000);
  player_->play();
  ASSERT_TRUE(observed_.waitFor([](Observed& o) { return o.lamps >= 1; }));
  player_->setMixerValue(9, 0, 130, 130, 5);
  player_->setMixerValue(3, 0, 1, 200, 7);
  player_->setMixerValue(3, 1, 200, 0, 0);  // not a MIDI value: nothing
  clock_.setCeiling(~u64{0});
  ASSERT_TRUE(waitForStops(1));

  std::vector<Bytes> edits;
  for (const auto& s : sent()) {
    const u8 channel = s.bytes[0] & 0x0F;
    if ((channel == 9 || channel == 3) && (s.bytes[0] & 0xF0) != 0xE0 &&
        !(s.bytes[0] >= 0xB0 && s.bytes[0] <= 0xBF && s.bytes[1] >= 0x78)) {
      edits.push_back(s.bytes);
    }
  }
  const std::vector<Bytes> expected = {{0xB9, 0x00, 0x00}, {0xB9, 0x20, 0x7F}, {0xC9, 0x05},
                                       {0xB3, 0x00, 0x01}, {0xB3, 0x20, 0x00}, {0xC3, 0x07}};
  EXPECT_EQ(edits, expected);
  std::lock_guard lock(observed_.mutex);
  ASSERT_EQ(observed_.sounds.size(), 2u);
  EXPECT_EQ(observed_.sounds[0], (std::array<u8, 4>{9, 0, 127, 5}));
  EXPECT_EQ(observed_.sounds[1], (std::array<u8, 4>{3, 1, 0, 7}));
}

// A play area given high to low loops over 0..960: each pass starts with the reset and the
// notes of the range, a note-on at the end tick is never sent, and mixer edits from a
// second thread run alongside the producer.
TEST_F(SongPlayerTest, LoopedAreaRestartsCleanlyWhileTheMixerChanges) {
  load(480, threeNotes(), 1440);
  player_->setPlayArea(960, 0);
  s32 begin = -2, end = -2;
  player_->getPlayArea(begin, end);
  EXPECT_EQ(begin, 0);
  EXPECT_EQ(end, 960);
  player_->play();
  std::atomic<bool> done{false};
  std::thread mixer([&] {
    for (u8 value = 0; !done; value = static_cast<u8>((value + 1) & 0x7F)) {
      player_->setMixerValue(0, 1, value, 0, 0);
      player_->cancelMixerChange();
      player_->resendSetup();
      std::this_thread::yield();
    }
  });
  const bool looped = observed_.waitFor([](Observed& o) { return o.lamps >= 6; });
  done = true;
  mixer.join();
  ASSERT_TRUE(looped);
  player_->stop(kSmfStopByApp);
  ASSERT_TRUE(waitForStops(1));
  EXPECT_EQ(observed_.stopReasons, std::vector<int>{kSmfStopByApp});

  const auto all = sent();
  size_t passes = 0;
  for (size_t at = afterReset(all); at < all.size(); at = afterReset(all, at)) ++passes;
  EXPECT_GE(passes, 3u);
  EXPECT_EQ(std::count_if(all.begin(), all.end(),
                          [](const auto& s) {
                            return s.bytes == Bytes{0x90, 0x40, 0x64};
                          }),
            0);
}

// A producer woken late, as on a loaded machine, read a time past the pass's end and reported
// it: the cursor stood past a looped range's end, or past the song's end, before the next pass
// or the stop. The reports stop at the end.
TEST_F(SongPlayerTest, APositionReportedLateStaysWithinThePass) {
  load(480, threeNotes(), 1440);
  // Each wait of the producer takes 130 ms: a pass of 1 s is seen at 910 ms, then at 1040 ms.
  SongClock late(130000);
  player_->setClock(&late);
  g_positions.clear();
  setSmfPositionCallback(onPosition);
  player_->setPlayArea(0, 960);
  player_->play();
  const bool looped = observed_.waitFor([](Observed& o) { return o.lamps >= 6; });
  player_->stop(kSmfStopByApp);
  ASSERT_TRUE(looped);
  ASSERT_FALSE(g_positions.empty());
  EXPECT_LE(*std::max_element(g_positions.begin(), g_positions.end()), 960u);

  g_positions.clear();
  player_->setPlayArea(0, 0);
  player_->play();
  ASSERT_TRUE(waitForStops(2));
  player_->join();
  setSmfPositionCallback(nullptr);
  EXPECT_EQ(observed_.stopReasons, (std::vector<int>{kSmfStopByApp, kSmfStopAtEnd}));
  ASSERT_FALSE(g_positions.empty());
  EXPECT_LE(*std::max_element(g_positions.begin(), g_positions.end()), 1440u);
}

TEST_F(SongPlayerTest, NothingPlaysWithoutASongLengthAndStopStillSilences) {
  load(480, {{0, {0x90, 0x3C, 0x64}}, {480, {0x80, 0x3C, 0x00}}, {0, {0xFF, 0x2F, 0}}}, 0);
  player_->play();
  EXPECT_FALSE(player_->isRunning());
  player_->stop(kSmfStopByApp);
  ASSERT_TRUE(waitForStops(1));
  const auto all = sent();
  ASSERT_EQ(all.size(), 32u);
  EXPECT_EQ(all.front().bytes, (Bytes{0xB0, 0x78, 0x00}));
  EXPECT_EQ(all.back().bytes, (Bytes{0xBF, 0x7B, 0x00}));
}

// On the real clock both song threads sleep until there is work: over two seconds with two
// notes each waits about once per record and per 100 ms position report, where polling
// would wake them some two thousand times. A stop wakes them from any wait.
TEST_F(SongPlayerTest, ThreadsSleepUntilTheirNextEventInsteadOfPolling) {
  load(480, {{0, {0x90, 0x3C, 0x64}}, {1920, {0x80, 0x3C, 0x00}}, {0, {0xFF, 0x2F, 0}}}, 1920);
  testsupport::CountingHostClock clock;
  player_->setClock(&clock);
  const u64 started = clock.nowMicroseconds();
  player_->play();
  ASSERT_TRUE(waitForStops(1));
  player_->join();
  EXPECT_GE(clock.nowMicroseconds() - started, 2'000'000u) << "the end is decided by the clock";
  const auto all = sent();
  const auto noteOff = std::find_if(all.begin(), all.end(), [](const auto& s) {
    return s.bytes == Bytes{0x80, 0x3C, 0};
  });
  ASSERT_NE(noteOff, all.end());
  const int records = static_cast<int>(all.size());
  EXPECT_LE(clock.waitsOf(player_.get()), records + 40);
  EXPECT_LE(clock.waitsOf(&player_->processor()), records + 40);

  // A second pass stopped while the producer waits for the end and the consumer for the
  // note-off, both far ahead.
  load(480, {{0, {0x90, 0x3C, 0x64}}, {480 * 300, {0x80, 0x3C, 0x00}}, {0, {0xFF, 0x2F, 0}}},
       480 * 400);
  player_->setClock(&clock);
  player_->play();
  ASSERT_TRUE(systems_->midi->waitForSends(records + 1, 10s));
  auto stopped = std::async(std::launch::async, [&] { player_->stop(kSmfStopByApp); });
  ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready) << "a wait was never woken";
}
