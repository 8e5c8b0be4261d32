/*
 * Checks that CEvnt behaves as a value: getters write through references, each event owns its data
 * buffer, and equality covers every field. Events with data come from sysEx, which returns them by
 * value, and dataOf reads the bytes back. Refused calls are tested for their step number and for
 * leaving the event or the caller's variables unchanged.
 */
#include "core/model/CEvnt.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/core/model/smfTestEvents.h"

namespace {

using smftest::Bytes;
using smftest::dataOf;

CEvnt sysEx(const Bytes& data) {
  CEvnt evnt;
  evnt.setStatus(0xF0);
  evnt.setTime(20);
  evnt.setData(data.data(), data.size());
  return evnt;
}

TEST(CEvnt, NewEventIsAllZero) {
  const CEvnt evnt;
  // Starting at 1, a value stays non-zero if its getter writes nothing, and one non-zero value is
  // enough to fail the combined check.
  u8 status = 1, ch = 1, metaType = 1, p0 = 1, p1 = 1, p2 = 1, p3 = 1;
  u64 time = 1, gate = 1, size = 1;
  evnt.getStatus(status);
  evnt.getCh(ch);
  evnt.getMetaType(metaType);
  evnt.getTime(time);
  evnt.getGateTime(gate);
  evnt.getPost(p0, p1, p2, p3);
  evnt.getSize(size);
  EXPECT_EQ(status | ch | metaType | p0 | p1 | p2 | p3, 0);
  EXPECT_EQ(time | gate | size, 0u);
}

TEST(CEvnt, SetDataReplacesOrRefuses) {
  CEvnt evnt = sysEx({0x7E, 0x7F, 0xF7});
  EXPECT_EQ(evnt.setData(nullptr, 4), failStep(1));
  EXPECT_EQ(dataOf(evnt), (Bytes{0x7E, 0x7F, 0xF7})) << "a refused source leaves the data";
  const Bytes other = {1, 2};
  EXPECT_EQ(evnt.setData(other.data(), other.size()), kOk);
  EXPECT_EQ(dataOf(evnt), other);
  // Null is refused with a non-zero size, but with size 0 it empties the event.
  EXPECT_EQ(evnt.setData(nullptr, 0), kOk);
  u64 size = 9;
  evnt.getSize(size);
  EXPECT_EQ(size, 0u);
  evnt.setData(other.data(), other.size());
  evnt.clearData();
  evnt.getSize(size);
  EXPECT_EQ(size, 0u);
}

// Guards the unbounded copy: a destination smaller than the data is refused
// untouched instead of being overrun.
TEST(CEvnt, GetDataRefusesTooSmallDestination) {
  const CEvnt evnt = sysEx({1, 2, 3, 4});
  u8 dst[4] = {9, 9, 9, 9};
  u64 n = 7;
  // The second argument is the room in dst: 3 is one byte short of the 4 stored, while exactly 4
  // is accepted below.
  EXPECT_EQ(evnt.getData(dst, 3, n), failStep(2));
  EXPECT_EQ(Bytes(dst, dst + 4), (Bytes{9, 9, 9, 9}));
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(evnt.getData(nullptr, 4, n), failStep(1));
  EXPECT_EQ(evnt.getData(dst, 4, n), kOk);
  EXPECT_EQ(Bytes(dst, dst + 4), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(n, 4u);

  const CEvnt empty;
  EXPECT_EQ(empty.getData(dst, 0, n), kOk);
  EXPECT_EQ(n, 0u);
}

// A copy owns its own buffer: changing or destroying the source leaves it intact.
TEST(CEvnt, CopyIsDeep) {
  CEvnt* source = new CEvnt(sysEx({1, 2, 3}));
  source->setGateTime(5);
  source->setPost(1, 2, 3, 4);
  CEvnt copy;
  copy = *source;
  EXPECT_TRUE(copy == *source);
  const Bytes other = {9};
  source->setData(other.data(), other.size());
  EXPECT_FALSE(copy == *source);
  delete source;
  EXPECT_EQ(dataOf(copy), (Bytes{1, 2, 3}));

  // Copying an event without data drops the data the target had.
  copy = CEvnt();
  u64 size = 1;
  copy.getSize(size);
  EXPECT_EQ(size, 0u);

  CEvnt& self = copy;
  copy = self;
  EXPECT_TRUE(copy == CEvnt());
}

TEST(CEvnt, EqualityComparesEveryField) {
  const std::vector<std::function<void(CEvnt&)>> changes = {
      [](CEvnt& e) { e.setStatus(0xF7); },
      [](CEvnt& e) { e.setCh(1); },
      [](CEvnt& e) { e.setMetaType(1); },
      [](CEvnt& e) { e.setTime(21); },
      [](CEvnt& e) { e.setGateTime(1); },
      [](CEvnt& e) { e.setPost(0, 0, 0, 1); },
      [](CEvnt& e) {
        const Bytes changed = {1, 2, 4};
        e.setData(changed.data(), changed.size());
      },
      [](CEvnt& e) {
        // Shares its first three bytes with the base, so the size must be compared too; the case
        // before has equal size and differs in the last byte.
        const Bytes longer = {1, 2, 3, 0};
        e.setData(longer.data(), longer.size());
      },
  };
  const CEvnt base = sysEx({1, 2, 3});
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // Each change starts from a fresh copy, so the changes do not add up and each is tested alone.
    CEvnt changed = base;
    EXPECT_TRUE(changed == base);
    changes[i](changed);
    EXPECT_FALSE(changed == base) << "change " << i;
  }
}

}  // namespace
