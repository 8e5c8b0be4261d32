/*
 * Plays queued events and a one-bar style against a fake MIDI system, then checks which bytes
 * arrived and when. PreviewDispatcher hands a hand-built queue straight to a CMidiProcessor, while
 * StylePreview goes through startPreview and stopPreview and watches the result as note-ons. Both
 * read the log through arrivals(), whose times mean something only when the clock that schedules
 * the events also stamps them. The last test therefore replaces both clocks together, with one
 * that counts waits.
 */
#include <QMutex>
#include <future>
#include <map>
#include <thread>

#include "app/playback/CMidiProcessor.h"
#include "tests/app/playback/PreviewFixture.h"
#include "tests/app/playback/previewStyle.h"

namespace {

using previewtest::Bytes;
using previewtest::oneBarImage;
using namespace std::chrono_literals;

// Sent bytes with the time they reached the destination on the test clock.
std::vector<std::pair<Bytes, u64>> arrivals(testsupport::FakeMidiSystem& midi) {
  std::vector<std::pair<Bytes, u64>> out;
  for (const auto& sent : midi.sent()) out.emplace_back(sent.bytes, sent.arrivedAt);
  return out;
}

class PreviewDispatcher : public previewtest::PreviewFixture {
 protected:
  void SetUp() override {
    PreviewFixture::SetUp();
    // Stamps arrivals from the clock that dispatch() gives the processor, so differences between
    // stamps are exact schedule offsets and can be compared for equality.
    systems_->midi->setArrivalClock([this] { return clock_.nowMicroseconds(); });
  }

  static SequencerQueueEvent shortEvent(u64 tick, Bytes bytes) {
    return {SequencerQueueEvent::Short, tick, std::move(bytes), 0};
  }
  static SequencerQueueEvent tempoEvent(u64 tick, u16 bpm) {
    // The tempo travels as two bytes, low byte first: 240 becomes {0xF0, 0x00}.
    return {SequencerQueueEvent::Tempo, tick, {static_cast<u8>(bpm), static_cast<u8>(bpm >> 8)}, 0};
  }

  // Runs the dispatcher over a filled queue until it has sent everything.
  void dispatch(SequencerQueue events) {
    // The processor gets pointers to the queue and the mutex, so both must outlive it; declared
    // first, the mutex is destroyed after the processor.
    QMutex mutex;
    CMidiProcessor processor;
    processor.setClock(&clock_);
    processor.setTempo(120);
    processor.setDivision(1920);
    processor.setQueue(&events, &mutex);
    processor.start();
    // Called straight after start(), so the empty queue expected below requires stop() to let the
    // queued events finish first.
    processor.stop();
    EXPECT_TRUE(events.empty());
  }
};

TEST_F(PreviewDispatcher, TicksBecomeAnAbsoluteScheduleAtTheQueuedTempo) {
  const u64 start = clock_.nowMicroseconds();
  // At 120 BPM and 1920 ticks per beat, tick 1920 is due at 500000 us. The tempo of 0 must change
  // nothing, so tick 3840 is due at 1000000. From there 240 BPM makes a beat 250000 us, and the
  // two beats to tick 7680 end at 1500000.
  dispatch({shortEvent(0, {0x98, 36, 100}),
            shortEvent(1920, {0x98, 36, 0}),
            shortEvent(1920, {0x98, 38, 100}),
            tempoEvent(1920, 0),
            shortEvent(3840, {0x98, 38, 0}),
            tempoEvent(3840, 240),
            {SequencerQueueEvent::Marker, 5760, {}, 0},
            shortEvent(7680, {0x99, 40, 1})});
  const auto got = arrivals(*systems_->midi);
  // Eight events go in and five come out: the two tempo events and the marker send no bytes.
  ASSERT_EQ(got.size(), 5u);
  const std::vector<u64> offsets = {0, 500000, 500000, 1000000, 1500000};
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].second - start, offsets[i]) << i;
  EXPECT_EQ(got.back().first, (Bytes{0x99, 40, 1}));
}

TEST_F(PreviewDispatcher, WithoutMidiDeviceItEndsAtOnce) {
  g_midiDevice.reset();
  SequencerQueue events{shortEvent(0, {0x90, 60, 1})};
  QMutex mutex;
  CMidiProcessor processor;
  processor.setQueue(&events, &mutex);
  processor.start();
  // Joined before stop() is called, so the thread has to end by itself; the queued event must
  // still be there afterwards.
  EXPECT_TRUE(processor.join(QDeadlineTimer(5000)));
  processor.stop();
  EXPECT_EQ(events.size(), 1u);
}

class StylePreview : public PreviewDispatcher {
 protected:
  std::vector<std::pair<Bytes, u64>> noteOns() {
    std::vector<std::pair<Bytes, u64>> out;
    for (auto& [bytes, at] : arrivals(*systems_->midi)) {
      // A note-on with velocity 0 is a note-off in MIDI, so it is not counted.
      if (bytes.size() == 3 && (bytes[0] & 0xF0) == 0x90 && bytes[2] > 0)
        out.emplace_back(bytes, at);
    }
    return out;
  }
  bool waitForNoteOns(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (noteOns().size() < count) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      // Waits for one message more than the log holds now. A note that lands between the two reads
      // of the log is still found, because the wait gives up after 100 ms and the loop counts
      // again.
      systems_->midi->waitForSends(systems_->midi->sent().size() + 1, 100ms);
    }
    return true;
  }
};

TEST_F(StylePreview, OneBarPlaysOnTheBeatToTheSelectedOutput) {
  startPreview(oneBarImage(480));
  ASSERT_TRUE(waitForNoteOns(6));
  stopPreview();
  const auto notes = noteOns();
  // Six notes give five gaps, each one beat at 120 BPM. More notes may have arrived before the
  // stop, so only the first six are looked at.
  for (size_t i = 1; i < 6; ++i) {
    EXPECT_EQ(notes[i].first[0], 0x9A);
    EXPECT_EQ(notes[i].second - notes[i - 1].second, 500000u) << i;
  }
}

TEST_F(StylePreview, StoppingEndsEverySoundingNoteBeforeTheDispatcherEnds) {
  startPreview(oneBarImage(1900));
  ASSERT_TRUE(waitForNoteOns(3));
  stopPreview();
  std::map<std::pair<int, int>, int> sounding;
  for (const auto& [bytes, at] : arrivals(*systems_->midi)) {
    if (bytes.size() != 3) continue;
    const int kind = bytes[0] & 0xF0;
    if (kind == 0x90 && bytes[2] > 0) ++sounding[{bytes[0] & 0x0F, bytes[1]}];
    // Either form of note-off clears the count instead of lowering it, so one release is enough
    // for a key struck twice. Keys are kept per channel, and the log is read only after
    // stopPreview() returns, so a later release would not count.
    if ((kind == 0x90 && bytes[2] == 0) || kind == 0x80) sounding[{bytes[0] & 0x0F, bytes[1]}] = 0;
  }
  for (const auto& [key, count] : sounding) EXPECT_EQ(count, 0) << key.first << "/" << key.second;
  EXPECT_FALSE(gMidiAccessor.isSequencerRunning());
}

// Chords and sections change from a second thread while the sequencer steps the engine:
// every engine entry passes the wrapper's lock (ThreadSanitizer sees any that does not).
TEST_F(StylePreview, ChordAndSectionChangesDuringPlayAreSerialised) {
  startPreview(oneBarImage(480));
  std::atomic<bool> done{false};
  std::thread changer([&done] {
    for (u8 i = 0; i < 200 && !done; ++i) {
      gQuenta4AcmpWrapper.changeChord(static_cast<u8>(i % 12), static_cast<u8>(i % 3),
                                      static_cast<u8>(i % 12), static_cast<u8>(i % 3));
      if (i % 50 == 0) gQuenta4AcmpWrapper.changeSection((8u << 8) | 0x5007F, 0);
    }
  });
  // The result is kept and checked last: an ASSERT here would return with the thread still
  // joinable, and destroying such a std::thread terminates the process.
  const bool played = waitForNoteOns(4);
  done = true;
  changer.join();
  stopPreview();
  EXPECT_TRUE(played);
}

}  // namespace

// On the real clock the sequencer sleeps until the dispatcher takes an event and the
// dispatcher, with nothing queued, until an event is pushed: each waits at most about once
// per queued event, where polling would wake them once a millisecond.
TEST_F(StylePreview, ThreadsSleepUntilThereIsWorkInsteadOfPolling) {
  testsupport::CountingHostClock clock;
  gMidiAccessor.sequencer()->setClock(&clock);
  systems_->midi->setArrivalClock([&] { return clock.nowMicroseconds(); });
  const u64 started = clock.nowMicroseconds();
  startPreview(oneBarImage(480));
  ASSERT_TRUE(waitForNoteOns(4));
  stopPreview();
  const u64 elapsedMs = (clock.nowMicroseconds() - started) / 1000;
  // With the first note at the start, the fourth falls three beats later: 3 x 500 ms = 1500 ms.
  EXPECT_GE(elapsedMs, 1500u) << "four beats at 120 BPM";
  const int sequencerWaits = clock.waitsOf(gMidiAccessor.sequencer());
  const int dispatcherWaits = clock.allWaits() - sequencerWaits;
  // Over 1600 ms the limit is 400 waits, whereas waking every millisecond would need about 1600.
  EXPECT_LT(sequencerWaits, static_cast<int>(elapsedMs) / 4);
  EXPECT_LT(dispatcherWaits, static_cast<int>(elapsedMs) / 4);
}
