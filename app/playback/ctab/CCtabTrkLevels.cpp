// Record blocks, default and initial records and the format levels of a track record.

#include <QMutexLocker>
#include <cstring>
#include <utility>

#include "app/playback/Quenta4AcmpWrapper.h"
#include "app/playback/ctab/CCtabTrk.h"
#include "app/playback/ctab/ctabRecord.h"

using namespace ctabRecord;

namespace {

// A run of bytes inside a record. A block kind is a list of these.
struct Span {
  int offset;
  int length;
};
using Block = std::vector<Span>;

constexpr Span zone(int z) {
  return {zoneByte(z, 0), 6};
}

// The order of spans in a kind is the order of bytes in callers' buffers, so reordering a list
// changes that layout for readers and writers alike. Kind 1 holds the bytes of kinds 3 and 5 in
// another order: 27 bytes against 15 and 12. An unknown kind yields an empty list, hence size 0
// and a copy that moves nothing.
const Block& blockOf(int kind) {
  static const std::array<Block, 10> blocks = {
      Block{},
      Block{zone(0), {9, 10}, {26, 4}, zone(1), {48, 1}, {49, 1}, {54, 1}, zone(2)},
      Block{zone(0)},
      Block{{9, 10}, {26, 4}, zone(1), {48, 1}, {49, 1}, {54, 1}},
      Block{zone(2)},
      Block{zone(0), zone(2)},
      Block{{19, 2}},
      Block{{21, 5}},
      Block{{55, 10}},
      Block{{50, 4}},
  };
  static const Block none;
  return kind >= 1 && kind <= 9 ? blocks[kind] : none;
}

void copyOut(const u8* record, int kind, u8* buffer) {
  for (const Span& span : blockOf(kind)) {
    std::memcpy(buffer, record + span.offset, span.length);
    buffer += span.length;
  }
}

void copyIn(u8* record, int kind, const u8* data) {
  for (const Span& span : blockOf(kind)) {
    std::memcpy(record + span.offset, data, span.length);
    data += span.length;
  }
}

// Steps of the default and initial records' results.
enum RecordStep : unsigned { kMade = 1, kNoBuffer = 1, kBadTrack = 2, kNoDefault = 3 };

// Keeps the first 19 bytes of the track's default record and builds the rest from zeros. The
// single values must come after the memset, which would wipe them. Stepping by two from kNgenNotes
// leaves the velocity bytes between the notes at 0.
bool makeInitial(int track, u8* out, Result& failure) {
  if (track < 0 || track > 15) {
    failure = failStep(kBadTrack);
    return false;
  }
  const u8* base = Quenta4AcmpWrapper::getDefaultCtb2(static_cast<u32>(track));
  if (base == nullptr) {
    failure = failStep(kNoDefault);
    return false;
  }
  std::memcpy(out, base, 19);
  std::memset(out + 19, 0, kSize - 19);
  out[kUpperSplit] = 127;
  for (int z = 0; z < 3; ++z) out[zoneByte(z, kHiLimit)] = 127;
  for (int i = 0; i < 4; ++i) out[kNgenNotes + 2 * i] = 128;
  return true;
}

}  // namespace

int CCtabTrk::blockSize(int kind) {
  int size = 0;
  for (const Span& span : blockOf(kind)) size += span.length;
  return size;
}

// The buffer needs room for blockSize(kind) bytes. An unknown kind still returns kOk with nothing
// written.
Result CCtabTrk::getBlock(int kind, u8* buffer) const {
  enum Step : unsigned { kDetachedOrNoBuffer = 1 };
  if (record_ == nullptr || buffer == nullptr) return failStep(kDetachedOrNoBuffer);
  copyOut(record_, kind, buffer);
  return kOk;
}

// The notes are stopped while the record still holds its old channel. The inner scope ends the
// lock before fullRefresh runs. Write modes 0 and 1 change both sides, 2 the copy alone, 3 the
// record alone.
Result CCtabTrk::setBlock(int kind, const u8* data) {
  enum Step : unsigned { kNoData = 1, kDetached = 2 };
  if (record_ == nullptr) return failStep(kDetached);
  gQuenta4AcmpWrapper.noteOffOutCh(record_[kOutCh]);
  if (data == nullptr) return failStep(kNoData);
  {
    QMutexLocker locker(&gQuenta4AcmpWrapper.mutex());
    if (writesRecord()) copyIn(record_, kind, data);
    if (writesCopy()) copyIn(copy_.data(), kind, data);
  }
  fullRefresh();
  return kOk;
}

Result CCtabTrk::getDefaultRecord(int track, u8* out) {
  if (out == nullptr) return failStep(kNoBuffer);
  if (track < 0 || track > 15) return failStep(kBadTrack);
  const u8* base = Quenta4AcmpWrapper::getDefaultCtb2(static_cast<u32>(track));
  if (base == nullptr) return failStep(kNoDefault);
  std::memcpy(out, base, kSize);
  return kOk;
}

// The record is made in a local array first, so a failure leaves the caller's buffer untouched,
// and a bad track is reported ahead of a missing buffer.
Result CCtabTrk::getInitialRecord(int track, u8* out) {
  std::array<u8, kSize> made{};
  Result failure = kOk;
  if (!makeInitial(track, made.data(), failure)) return failStep(kMade, failure);
  if (out == nullptr) return failStep(kMade, failStep(kNoBuffer));
  std::memcpy(out, made.data(), kSize);
  return kOk;
}

Result CCtabTrk::getDefaultBlock(int kind, int track, u8* buffer) {
  std::array<u8, kSize> made{};
  // A null buffer is passed on as a null record, so getDefaultRecord reports it and copyOut is not
  // reached.
  if (const Result r = getDefaultRecord(track, buffer == nullptr ? nullptr : made.data());
      r != kOk) {
    return r;
  }
  copyOut(made.data(), kind, buffer);
  return kOk;
}

Result CCtabTrk::getInitialBlock(int kind, int track, u8* buffer) {
  std::array<u8, kSize> made{};
  if (const Result r = getInitialRecord(track, made.data()); r != kOk) return failStep(kMade, r);
  if (buffer == nullptr) return failStep(kMade, failStep(kNoBuffer));
  copyOut(made.data(), kind, buffer);
  return kOk;
}

// Two null pointers do not count as the same record.
bool CCtabTrk::isSameRecord(const u8* a, const u8* b) {
  return a != nullptr && b != nullptr && std::memcmp(a, b, kSize) == 0;
}

void CCtabTrk::removeGuitar() {
  for (int z = 0; z < 3; ++z) {
    if (record_[zoneByte(z, kNtr)] != 2) continue;
    setNtr(z, 0);
    setNtt(z, 1);
  }
}

// Each zone's byte is read once before it is written, so a zone goes through one rule only: 0x81
// (bass flag plus NTT 1) becomes 3 and does not go on to 4. 0x87 has NTT 7 and becomes 4 with the
// flag cleared, while NTT 3 becomes 4 with its flag left alone.
void CCtabTrk::nttDownMap() {
  for (int z = 0; z < 3; ++z) {
    const u8 byte = record_[zoneByte(z, kNttBass)];
    const u8 ntt = byte & 0x7F;
    if (byte == 0x81) {
      setNtt(z, 3);
      setOnBass(z, 0);
    } else if (ntt >= 6 && ntt <= 10) {
      setNtt(z, 4);
      setOnBass(z, 0);
    } else if (ntt == 3) {
      setNtt(z, 4);
    } else if (ntt == 4) {
      setNtt(z, 4);
      setOnBass(z, 0);
    }
  }
}

// Turns 3 back into NTT 1 with the bass flag, and 4 into 3; other zones only lose the flag. It
// does not fully undo nttDownMap: 0x81 returns as 0x81, but 0x87 went down to 4 and comes back as
// 3.
void CCtabTrk::nttUpMap() {
  for (int z = 0; z < 3; ++z) {
    const u8 ntt = record_[zoneByte(z, kNttBass)] & 0x7F;
    if (ntt == 3) {
      setOnBass(z, 1);
      setNtt(z, 1);
    } else {
      setOnBass(z, 0);
      if (ntt == 4) setNtt(z, 3);
    }
  }
}

// From a one-zone form: the middle zone's rules spread to the outer zones, and what the
// older form cannot hold goes back to its neutral value.
void CCtabTrk::expand() {
  setValue(AppendRoot, 0, 0);
  setValue(NgenCC, 0, 0);
  // Splits are signed bytes kept at least 11 apart. With an upper split of 60 the lower becomes 0;
  // with 5 it becomes -6, stored as 250. The upper split is worked out afterwards from the new
  // lower one, normally giving 127.
  const s8 upper = static_cast<s8>(record_[kUpperSplit]);
  setValue(LowerSplit, 0, upper >= 11 ? 0 : static_cast<u16>(upper - 11));
  const s8 lower = static_cast<s8>(record_[kLowerSplit]);
  setValue(UpperSplit, 0, lower < 117 ? 127 : static_cast<u16>(lower + 11));
  setValue(LoOctaveShiftCut, 1, 0);
  setValue(HiOctaveShiftCut, 1, 0);
  setValue(NgenCCNote, 0, 0);
  setValue(NgenCCVelo, 0, 0);
  setValue(NgenCCLength, 0, 0);
  // Taken after the middle zone's two octave-shift flags were cleared above, so the outer zones
  // receive cleared flags too.
  const u8* mid = record_ + zoneByte(1, 0);
  const std::array<u8, 6> middle = {mid[0], mid[1], mid[2], mid[3], mid[4], mid[5]};
  for (int z : {0, 2}) {
    setNtr(z, middle[kNtr]);
    setNtt(z, middle[kNttBass] & 0x7F);
    setOnBass(z, middle[kNttBass] >> 7);
    setValue(HighKey, z, middle[kHighKey]);
    setValue(LoLimit, z, middle[kLoLimit] & 0x7F);
    setValue(LoOctaveShiftCut, z, middle[kLoLimit] >> 7);
    setValue(HiLimit, z, middle[kHiLimit] & 0x7F);
    setValue(HiOctaveShiftCut, z, middle[kHiLimit] >> 7);
    setValue(Rtr, z, middle[kRtr]);
  }
}

// Starts again from the copy each time and then changes the record alone, so the copy keeps the
// unreduced values and a later call with level 2 brings them back. Without a record only the level
// is stored. Once a reduction has run the write mode is 0, whatever it was before.
Result CCtabTrk::setLevel(u8 level) {
  level_ = level;
  if (record_ == nullptr) return kOk;
  {
    QMutexLocker locker(&gQuenta4AcmpWrapper.mutex());
    std::memcpy(record_, copy_.data(), kSize);
  }
  if (level != 0 && level != 1) return kOk;
  writeMode_ = kWriteRecordOnly;
  if (level == 1) {
    removeGuitar();
    expand();
  } else {
    // The down map comes before removeGuitar, which leaves NTT 1: a zone with its bass flag set
    // could then read 0x81 and be mapped to 3.
    nttDownMap();
    removeGuitar();
    expand();
    nttUpMap();
  }
  writeMode_ = 0;
  return kOk;
}

// Levels other than 0 and 1 count as 2, and equal levels change nothing. Unlike setLevel, this
// writes record and copy, so what a step drops is gone from both. The last branch is 0 to 1.
void CCtabTrk::conversionStep(u8 from, u8 to) {
  const auto norm = [](u8 level) -> u8 { return level == 0 || level == 1 ? level : 2; };
  from = norm(from);
  to = norm(to);
  if (from == to || record_ == nullptr) return;
  writeMode_ = 1;
  if (from == 2 && to == 1) {
    removeGuitar();
  } else if (from == 2 && to == 0) {
    nttDownMap();
    removeGuitar();
  } else if (from == 1 && to == 0) {
    nttDownMap();
  } else if (from == 1 && to == 2) {
    expand();
  } else if (from == 0 && to == 2) {
    expand();
    nttUpMap();
  } else {
    nttUpMap();
  }
  writeMode_ = 0;
}

// Going through a lower level and back strips what that level cannot hold: convert(2, 2, 1) runs
// removeGuitar and then expand, while convert(2, 2, 2) does nothing.
Result CCtabTrk::convert(u8 from, u8 to, u8 via) {
  conversionStep(from, via);
  conversionStep(via, to);
  return kOk;
}

// Gives an outer zone the middle zone's bass flag only when its split stands at the end of the
// range: 0 for zone 0, 127 for zone 2. With neither there, it returns kOk and writes nothing.
Result CCtabTrk::alignBass() {
  enum Step : unsigned { kDetached = 1, kLowerBass = 3, kStillAttached = 4, kUpperBass = 5 };
  if (record_ == nullptr) return failStep(kDetached, failStep(kNoRecord));
  const u8 bass = record_[zoneByte(1, kNttBass)] >> 7;
  Result last = kOk;
  if (record_[kLowerSplit] == 0) {
    last = setOnBass(0, bass);
    if (last != kOk) return failStep(kLowerBass, last);
    if (record_ == nullptr) return failStep(kStillAttached, failStep(kNoRecord));
  }
  if (record_[kUpperSplit] == 127) {
    last = setOnBass(2, bass);
    if (last != kOk) return failStep(kUpperBass, last);
  }
  return last;
}
