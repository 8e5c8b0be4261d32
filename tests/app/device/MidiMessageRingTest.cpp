/*
 * Checks that a byte ring hands back tagged messages whole and in order, first on one thread
 * across many wraps, then at its capacity limits, then between a writer and a reader thread.
 * Contents are computed from the message number, so the reading side can rebuild what it should
 * get without sharing any record of what was pushed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include "app/device/MidiMessageRing.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// A message whose bytes tell its number and length, so a torn or shifted copy shows.
Bytes numbered(uint32_t number, uint32_t length) {
  // Message 2 of length 3 is 62, 63, 64. Values wrap at 256, so message 9 starts with 279 - 256 =
  // 23.
  Bytes bytes(length);
  for (uint32_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(number * 31 + i);
  return bytes;
}

struct Popped {
  Bytes bytes;
  uint32_t tag = 0;
};

// ring.pop is given no buffer size, so the buffer must hold the longest message allowed. When the
// ring is empty, out.bytes keeps its former content.
bool pop(MidiMessageRing& ring, Popped& out) {
  std::vector<uint8_t> buffer(MidiMessageRing::kMaxLength);
  uint32_t length = 0;
  if (!ring.pop(buffer.data(), length, out.tag)) return false;
  out.bytes.assign(buffer.begin(), buffer.begin() + length);
  return true;
}

// Lengths that do not divide the capacity, so records and headers straddle its end.
TEST(MidiMessageRing, MessagesComeOutWholeAndInOrderAcrossTheWrap) {
  MidiMessageRing ring(256);
  uint32_t pushed = 0, popped = 0;
  for (int round = 0; round < 200; ++round) {
    // Pushes until the ring refuses. The number does not advance on a refusal, so the same message
    // is tried again next round.
    while (ring.push(numbered(pushed, 3 + pushed % 37).data(), 3 + pushed % 37, pushed)) {
      ++pushed;
    }
    // Three are always there: the longest message takes 39 + 8 = 47 bytes, so a full ring of 256
    // holds more than three.
    for (int i = 0; i < 3; ++i) {
      Popped out;
      ASSERT_TRUE(pop(ring, out));
      EXPECT_EQ(out.tag, popped);
      ASSERT_EQ(out.bytes, numbered(popped, 3 + popped % 37)) << "message " << popped;
      ++popped;
    }
  }
  Popped out;
  while (pop(ring, out)) {
    EXPECT_EQ(out.bytes, numbered(popped, 3 + popped % 37));
    ++popped;
  }
  EXPECT_EQ(popped, pushed);
  // The rounds alone pop 200 * 3 = 600, and the drain adds those left over.
  EXPECT_GT(pushed, 600u);
}

TEST(MidiMessageRing, RefusesWhatCannotFitAndKeepsTheReservedRoom) {
  MidiMessageRing ring(64);  // eight-byte header each: four 8-byte messages fill it
  const Bytes eight(8, 0x11);
  // The last argument is the room to keep free. Three messages use 48 of 64 bytes; a fourth would
  // leave 0 instead of 16.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(ring.push(eight.data(), 8, 0, 16));
  EXPECT_FALSE(ring.push(eight.data(), 8, 0, 16)) << "would eat into the kept room";
  EXPECT_TRUE(ring.push(nullptr, 0, 7)) << "a bare tag fits in the kept room";
  EXPECT_TRUE(ring.push(nullptr, 0, 8));
  EXPECT_FALSE(ring.push(nullptr, 0, 9)) << "full";

  const Bytes tooLong(MidiMessageRing::kMaxLength + 1, 0xF0);
  MidiMessageRing big(64 * 1024);
  EXPECT_FALSE(big.push(tooLong.data(), static_cast<uint32_t>(tooLong.size()), 0));
  EXPECT_TRUE(big.push(tooLong.data(), MidiMessageRing::kMaxLength, 0));
  // Null data is accepted only with length 0, even when there is plenty of room.
  EXPECT_FALSE(big.push(nullptr, 3, 0));

  Popped out;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(pop(ring, out));
  ASSERT_TRUE(pop(ring, out));
  EXPECT_TRUE(out.bytes.empty());
  EXPECT_EQ(out.tag, 7u);
  // Only the bare tag 8 is left, using 8 bytes, so 16 more still leave the kept 16.
  EXPECT_TRUE(ring.push(eight.data(), 8, 0, 16)) << "room again once read";
}

// One writer and one reader at full speed; every message arrives intact and in order.
TEST(MidiMessageRing, OneWriterAndOneReaderOnTheirOwnThreads) {
  MidiMessageRing ring(1024);
  constexpr uint32_t kCount = 50000;
  // Both loops watch this deadline, so a lost message ends in a failed check and not in a hang.
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // The future's destructor waits for the writer. An early return from a failed ASSERT therefore
  // cannot destroy the ring while the writer still uses it.
  auto writer = std::async(std::launch::async, [&] {
    for (uint32_t n = 0; n < kCount; ++n) {
      const Bytes bytes = numbered(n, 1 + n % 20);
      while (!ring.push(bytes.data(), static_cast<uint32_t>(bytes.size()), n)) {
        if (std::chrono::steady_clock::now() > deadline) return;
        std::this_thread::yield();
      }
    }
  });
  uint32_t next = 0;
  Popped out;
  while (next < kCount && std::chrono::steady_clock::now() < deadline) {
    if (!pop(ring, out)) {
      std::this_thread::yield();
      continue;
    }
    ASSERT_EQ(out.tag, next);
    ASSERT_EQ(out.bytes, numbered(next, 1 + next % 20));
    ++next;
  }
  EXPECT_EQ(next, kCount);
  ASSERT_EQ(writer.wait_for(10s), std::future_status::ready);
}

}  // namespace
