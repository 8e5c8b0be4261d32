#include "core/model/eventPool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "core/model/CEvnt.h"
#include "core/model/CTrk.h"

namespace {

CEvnt* timed(u64 time) {
  CEvnt* evnt = new (std::nothrow) CEvnt;
  if (evnt != nullptr) evnt->setTime(time);
  return evnt;
}

// Blocks of one size handed out together never overlap, are aligned for any
// fundamental type and keep what was written to them, inside and beyond the pool.
TEST(EventPool, BlocksAreDisjointAlignedAndKeepTheirBytes) {
  constexpr int kBlocks = 3000;  // more than one chunk of the smallest class
  for (const std::size_t size : {1u, 8u, 16u, 17u, 24u, 56u, 64u, 65u, 200u}) {
    SCOPED_TRACE(size);
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
      auto* p = static_cast<unsigned char*>(eventPool::allocate(size));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
      std::memset(p, i & 0xFF, size);
      blocks.push_back(p);
    }
    for (int i = 0; i < kBlocks; ++i) {
      for (std::size_t b = 0; b < size; ++b) ASSERT_EQ(blocks[i][b], i & 0xFF) << i;
    }
    for (unsigned char* p : blocks) eventPool::deallocate(p, size);
  }
}

TEST(EventPool, FreedBlocksAreReusedByTheThread) {
  if (!eventPool::kEnabled) GTEST_SKIP() << "plain heap under AddressSanitizer";
  std::set<void*> freed;
  std::vector<CEvnt*> evnts;
  for (int i = 0; i < 100; ++i) evnts.push_back(timed(i));
  for (CEvnt* evnt : evnts) {
    freed.insert(evnt);
    delete evnt;
  }
  for (int i = 0; i < 100; ++i) {
    CEvnt* evnt = timed(i);
    EXPECT_EQ(freed.count(evnt), 1u) << i;
    evnts[i] = evnt;
  }
  for (CEvnt* evnt : evnts) delete evnt;
}

// A track filled on one thread is spliced into another track, which a second
// thread edits and destroys: its events and nodes join that thread's free list
// and serve its next allocations; the first thread keeps allocating from its own.
TEST(EventPool, EventsAndNodesFreedOnAnotherThreadServeThatThread) {
  constexpr int kEvents = 5000;
  CTrk source;
  std::thread producer([&source] {
    for (int i = 0; i < kEvents; ++i) ASSERT_EQ(source.pushBackEvent(timed(i)), kOk);
  });
  producer.join();
  ASSERT_EQ(source.getEvntList().size(), static_cast<std::size_t>(kEvents));

  auto* target = new CTrk;
  target->getEvntList().splice(target->getEvntList().end(), source.getEvntList());
  EXPECT_TRUE(source.getEvntList().empty());

  std::thread consumer([target] {
    const std::size_t before = eventPool::threadFreeBlocks(sizeof(CEvnt));
    auto& list = target->getEvntList();
    // An iterator kept across the deletion of other events stays valid.
    auto kept = std::next(list.begin(), kEvents / 2);
    for (int i = 0; i < kEvents / 2; ++i) ASSERT_EQ(target->deleteEvnt(list.front()), kOk);
    ASSERT_EQ(kept, list.begin());
    u64 time = 0;
    (*kept)->getTime(time);
    EXPECT_EQ(time, static_cast<u64>(kEvents / 2));
    delete target;
    if (!eventPool::kEnabled) return;
    EXPECT_EQ(eventPool::threadFreeBlocks(sizeof(CEvnt)), before + kEvents);
    CEvnt* reused = timed(0);
    EXPECT_EQ(eventPool::threadFreeBlocks(sizeof(CEvnt)), before + kEvents - 1);
    delete reused;
  });
  consumer.join();

  // The producer's blocks went to the shared store when it ended; this thread
  // still allocates and frees normally.
  CTrk again;
  for (int i = 0; i < kEvents; ++i) ASSERT_EQ(again.pushBackEvent(timed(i)), kOk);
  EXPECT_EQ(again.getEvntList().size(), static_cast<std::size_t>(kEvents));
}

// A thread that only frees (a player dropping events it was handed) must not
// take the blocks with it when it ends.
TEST(EventPool, BlocksOfAnEndingThreadGoToTheSharedStore) {
  if (!eventPool::kEnabled) GTEST_SKIP() << "plain heap under AddressSanitizer";
  constexpr std::size_t kEvents = 300;
  auto* trk = new CTrk;
  for (std::size_t i = 0; i < kEvents; ++i) ASSERT_EQ(trk->pushBackEvent(timed(i)), kOk);
  const std::size_t before = eventPool::sharedFreeBlocks(sizeof(CEvnt));
  std::thread([trk] { delete trk; }).join();
  EXPECT_EQ(eventPool::sharedFreeBlocks(sizeof(CEvnt)), before + kEvents);
}

TEST(EventPool, ExhaustionIsReportedTheWayTheCallerAsked) {
  // A node count whose byte size does not fit: the list allocator throws.
  eventPool::PoolAllocator<CEvnt*> nodes;
  EXPECT_THROW(nodes.allocate(std::numeric_limits<std::size_t>::max() / 4), std::bad_alloc);
  // Sanitizer allocators abort on impossible sizes instead of returning null.
  if (!eventPool::kEnabled) GTEST_SKIP() << "plain heap under AddressSanitizer";
  const std::size_t impossible = std::numeric_limits<std::size_t>::max() / 2;
  EXPECT_EQ(eventPool::allocate(impossible), nullptr);
  EXPECT_EQ(CEvnt::operator new(impossible, std::nothrow), nullptr);
  EXPECT_THROW(CEvnt::operator new(impossible), std::bad_alloc);
}

}  // namespace
