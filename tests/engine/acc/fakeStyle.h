#pragma once

// A loaded style written by hand for engine tests: an area with the OTS space, a header
// and room for data placed at chosen offsets, which a test can make the playing style.

#include <cstring>
#include <vector>

#include "engine/acc/accControl.h"
#include "engine/acc/engineCommon.h"

namespace enginetest {

class FakeStyle {
 public:
  explicit FakeStyle(u32 dataRoom = 4096) : bytes_(fw::kStyleDataTop + dataRoom, 0) {
    wr32(fw::hdr::lMagic, fw::kStyleMagic);
    wr32(fw::hdr::lDataSize, static_cast<u32>(bytes_.size() - fw::kOtsAreaSize));
    header()[fw::hdr::bBeatNum] = 4;
    header()[fw::hdr::bBeatDen] = 2;
    wr32(fw::hdr::lTempo, 500000);
    wr16(fw::hdr::hTimeBase, 1920);
    wr16(fw::hdr::hRvcePartOn, 0xFF00);
    wr16(fw::hdr::hSmallPartOn, 0xFF00);
  }

  u8* header() { return bytes_.data() + fw::kOtsAreaSize; }
  void wr32(u32 field, u32 v) { fw::wr32(header() + field, v); }
  void wr16(u32 field, u16 v) { fw::wr16(header() + field, v); }
  void wr8(u32 field, u8 v) { header()[field] = v; }
  // Copies bytes to a header offset and returns the offset.
  u32 place(u32 ofs, const void* data, u32 size) {
    std::memcpy(header() + ofs, data, size);
    return ofs;
  }
  // First free data offset for tests that place several blocks.
  static constexpr u32 kDataStart = fw::kStyleHeaderSize;

  fw::StyleRef ref() { return {header(), static_cast<u32>(bytes_.size() - fw::kOtsAreaSize)}; }
  fw::StyleArea area() { return {bytes_.data(), static_cast<u32>(bytes_.size())}; }
  // Makes this the playing and the new style without running a style change.
  void makePlaying() {
    fw::accState.acc_psHeader = ref();
    fw::accState.acc_psNewHeader = ref();
  }

 private:
  std::vector<u8> bytes_;
};

}  // namespace enginetest
