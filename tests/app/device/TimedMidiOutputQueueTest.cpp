/*
 * Checks how timed MIDI messages reach an output device through a queue, with a recording device
 * at the far end. If the device takes time stamps, the queue passes messages on at once with the
 * latency added to their times. If it does not, the queue holds them until dispatchDue is called
 * with a time that has reached theirs. Test times lie a minute ahead of the host clock, so the
 * real time cannot make a held message due while a test runs.
 */
#include <gtest/gtest.h>

#include <QSharedPointer>

#include "app/device/TimedMidiOutputQueue.h"
#include "app/device/hostClock.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Accepts every message and keeps it with the time it came with, so sent shows what the queue let
// through and in which order. The constructor's flag decides which of the queue's two ways a test
// exercises.
class RecordingOutput : public Meridel::CmidiOutDeviceIF {
 public:
  explicit RecordingOutput(bool schedules) : schedules_(schedules) {}
  struct Sent {
    Bytes bytes;
    uint64_t microseconds;
    // Lets EXPECT_EQ compare bytes and time of an entry in one step.
    bool operator==(const Sent&) const = default;
  };
  bool open() override { return true; }
  bool close() override { return true; }
  bool isTimeStampSupported() override { return schedules_; }
  bool sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2,
                        uint64_t microseconds) override {
    sent.push_back({{status, data1, data2}, microseconds});
    return true;
  }
  bool sendLongMessage(const uint8_t* data, int length, uint64_t microseconds) override {
    // The bytes are copied, so the entry stays valid after the caller's buffer is gone.
    sent.push_back({Bytes(data, data + length), microseconds});
    return true;
  }
  bool flush() override {
    ++flushes;
    return true;
  }
  bool isSoftSynth() override { return false; }

  std::vector<Sent> sent;
  int flushes = 0;

 private:
  bool schedules_;
};

TEST(TimedMidiOutputQueue, SchedulingDeviceGetsEverythingAtOnceWithItsTime) {
  auto device = QSharedPointer<RecordingOutput>::create(true);
  TimedMidiOutputQueue queue;
  queue.setDevice(device);
  queue.setLatencyMilliseconds(10);
  EXPECT_EQ(queue.getLatencyMilliseconds(), 10);
  const uint64_t t = Meridel::getHostTimeMicroseconds() + 60000000;
  queue.sendShortMessage(0x90, 60, 100, t);
  queue.sendShortMessage(0x90, 64, 100, t);
  queue.sendShortMessage(0x80, 60, 0, t - 5000);  // earlier: never before the last one
  EXPECT_EQ(queue.heldCount(), 0);
  ASSERT_EQ(device->sent.size(), 3u);
  // The latency of 10 ms adds 10000 microseconds. The third message would come out at t + 5000 and
  // is raised to the t + 10000 of the one before it, so all three carry the same time.
  for (const auto& sent : device->sent) EXPECT_EQ(sent.microseconds, t + 10000);
}

TEST(TimedMidiOutputQueue, PlainDeviceGetsMessagesWhenTheyAreDue) {
  auto device = QSharedPointer<RecordingOutput>::create(false);
  TimedMidiOutputQueue queue;
  queue.setDevice(device);
  EXPECT_FALSE(queue.isTimeStampSupported());
  const uint64_t t = Meridel::getHostTimeMicroseconds() + 60000000;
  queue.sendShortMessage(0x90, 60, 100, t);
  const uint8_t sysEx[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
  queue.sendLongMessage(sysEx, sizeof sysEx, t + 1000);
  queue.sendShortMessage(0xB0, 7, 90, 0);  // no time and no latency: at once
  EXPECT_EQ(queue.heldCount(), 2);
  // The controller message was sent last but goes out first: the two timed ones are still held.
  ASSERT_EQ(device->sent.size(), 1u);
  EXPECT_EQ(device->sent[0], (RecordingOutput::Sent{{0xB0, 7, 90}, 0}));

  // A message is due once the given time equals its own: t releases the note and leaves the SysEx,
  // which is 1000 microseconds later. The device gets time 0, as it cannot use a time stamp.
  queue.dispatchDue(t);
  ASSERT_EQ(device->sent.size(), 2u);
  EXPECT_EQ(device->sent[1], (RecordingOutput::Sent{{0x90, 60, 100}, 0}));
  queue.dispatchDue(t + 1000);
  ASSERT_EQ(device->sent.size(), 3u);
  EXPECT_EQ(device->sent[2].bytes, Bytes(sysEx, sysEx + sizeof sysEx));
  EXPECT_EQ(queue.heldCount(), 0);
}

TEST(TimedMidiOutputQueue, FlushForgetsHeldMessagesAndTheLastTime) {
  auto device = QSharedPointer<RecordingOutput>::create(false);
  TimedMidiOutputQueue queue;
  queue.setDevice(device);
  const uint64_t later = Meridel::getHostTimeMicroseconds() + 60000000;
  queue.sendShortMessage(0x90, 60, 100, later);
  queue.flush();
  EXPECT_EQ(device->flushes, 1);
  EXPECT_EQ(queue.heldCount(), 0);
  // With the last time forgotten, an earlier message is no longer pushed behind it.
  auto scheduling = QSharedPointer<RecordingOutput>::create(true);
  queue.setDevice(scheduling);
  // 1000 lies far below the time of the flushed note, so a last time still in force would show up
  // here as a larger value.
  queue.sendShortMessage(0x90, 60, 100, 1000);
  ASSERT_EQ(scheduling->sent.size(), 1u);
  EXPECT_EQ(scheduling->sent[0].microseconds, 1000u);
}

TEST(TimedMidiOutputQueue, WithoutDeviceNothingIsKept) {
  TimedMidiOutputQueue queue;
  EXPECT_FALSE(queue.isTimeStampSupported());
  // The time is far ahead, so a queue that held messages without a device would count one here.
  queue.sendShortMessage(0x90, 60, 100, Meridel::getHostTimeMicroseconds() + 60000000);
  EXPECT_EQ(queue.heldCount(), 0);
}

}  // namespace
