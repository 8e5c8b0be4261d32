#pragma once

// Saving the playing style through the engine's saver in blocks of a chosen size, the
// caller's patching from the length-patch table, and a comparable picture of a loaded
// style: header fields, section meters, channel setup, the events of every section and
// the chord-table records.

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleLoad.h"
#include "engine/acc/styleSaveEntry.h"
#include "tests/engine/acc/styleImageBuilder.h"

namespace savetest {

using styletest::Bytes;

// Writes each patch-table value big-endian at its position, as a caller does.
inline void applyPatches(Bytes& image) {
  for (u32 k = 0; k < fw::acc_BSaveGetDiskWriteNum(); ++k) {
    const u32 at = fw::acc_LSaveGetDiskWriteAddress(k);
    const u32 v = fw::acc_LSaveGetDiskWriteData(k);
    if (at + 4 > image.size()) continue;
    for (u32 i = 0; i < 4; ++i) image[at + i] = static_cast<u8>(v >> (24 - 8 * i));
  }
}

// The style-file save of the playing style in blocks of `blockSize` bytes: estimate,
// initialise, save until done, end; patched. Empty when the save never finished.
inline Bytes saveStyle(u32 blockSize = 1u << 20) {
  fw::StyleSaveInfo info;
  std::snprintf(info.name.data(), info.name.size(), "Saved Style");
  fw::StyleSaveRequest request;
  request.info = &info;
  fw::acc_SLStyleBlkSizeToFD(&request);
  fw::acc_SLSaveIniStyleToFD(&request);
  Bytes image;
  Bytes block(blockSize);
  s32 total = 0;
  for (u32 calls = 0; total == 0 && calls < (8u << 20) / blockSize + 16; ++calls) {
    std::fill(block.begin(), block.end(), 0xEE);
    request.tempArea = block.data();
    request.tempAreaSize = blockSize;
    const size_t before = image.size();
    total = fw::acc_SLSaveStyleToFD(&request);
    const size_t written = total != 0 ? static_cast<size_t>(total) - before : blockSize;
    image.insert(image.end(), block.begin(), block.begin() + std::min<size_t>(written, blockSize));
  }
  fw::acc_SLSaveEndStyleToFD(&request);
  if (total == 0) return {};
  image.resize(static_cast<size_t>(total));
  applyPatches(image);
  return image;
}

// Events of a stored sequence chunk as "tick: bytes" lines (running status resolved,
// end of track left out).
inline void collectEvents(u32 ofs, std::vector<std::string>& out) {
  if (ofs == 0 || ofs == fw::kSeqOfsTracksOnly || (ofs & fw::kGhostRefBit) != 0) return;
  const Bytes seq = styletest::sequenceAt(ofs);
  size_t pos = 0;
  u32 tick = 0;
  u8 running = 0;
  const auto varLen = [&]() {
    u32 v = 0;
    while (pos < seq.size()) {
      const u8 b = seq[pos++];
      v = v << 7 | (b & 0x7F);
      if (b < 0x80) break;
    }
    return v;
  };
  while (pos < seq.size()) {
    tick += varLen();
    if (pos >= seq.size()) break;
    u8 status = seq[pos];
    if (status >= 0x80) {
      ++pos;
    } else {
      status = running;
    }
    Bytes event = {status};
    if (status < 0xF0) {
      running = status;
      const size_t n = (status & 0xE0) == 0xC0 ? 1 : 2;
      event.insert(event.end(), seq.begin() + pos, seq.begin() + std::min(pos + n, seq.size()));
      pos += n;
    } else {
      if (status == 0xFF) event.push_back(seq[pos++]);
      const u32 len = varLen();
      event.insert(event.end(), seq.begin() + pos, seq.begin() + std::min(pos + len, seq.size()));
      pos += len;
      if (status == 0xFF && event[1] == 0x2F) break;
    }
    std::string line = std::to_string(tick);
    line.push_back(':');
    for (u8 b : event) {
      line.push_back(' ');
      line.append(std::to_string(b));
    }
    out.push_back(line);
  }
}

inline std::vector<std::string> sectionEvents(u32 s) {
  std::vector<std::string> events;
  collectEvents(styletest::sectSeq(s), events);
  for (u32 t = 0; t < fw::kStyleTrackCount; ++t) collectEvents(styletest::trkSeq(s, t), events);
  std::sort(events.begin(), events.end());
  return events;
}

// Records of a chord-table list, PartEdit kept in the bits the saver keeps.
inline void collectCtab(u32 ofs, std::vector<Bytes>& out) {
  while (ofs != 0 && styletest::dataAt(ofs, 1)[0] != 0xFF) {
    Bytes record = styletest::dataAt(ofs, 8);
    const u32 len =
        static_cast<u32>(record[4]) << 24 | record[5] << 16 | record[6] << 8 | record[7];
    record = styletest::dataAt(ofs, len + 8);
    if (record.size() > 18) record[18] &= 0x81;
    out.push_back(record);
    ofs += len + 8;
  }
}

struct LoadedStyle {
  Bytes header;  // the compared header fields
  std::vector<u16> timeSigs;
  Bytes channels;  // the channel items of every setup record
  std::vector<std::vector<std::string>> events;
  std::vector<std::vector<Bytes>> ctabs;
};

// The picture of the style just loaded.
inline LoadedStyle loadedStyle() {
  namespace hdr = fw::hdr;
  LoadedStyle style;
  const auto field = [&](u32 ofs, u32 len) {
    const Bytes b = styletest::dataAt(ofs, len);
    style.header.insert(style.header.end(), b.begin(), b.end());
  };
  field(hdr::lSectFlg, 4);
  field(hdr::bBeatNum, 2);
  field(hdr::lTempo, 4);
  field(hdr::bTriplet, 1);
  field(hdr::bStyleVolume, 1);
  field(hdr::bDefMainSect, 8);
  field(hdr::bSectMeasure, 20);
  field(hdr::bSectName, 20 * hdr::kSectNameSize);
  field(hdr::hSmallPartOn, 4);
  field(hdr::hStyleSw1, 2);
  for (u32 s = 0; s < fw::kSectionCount; ++s) {
    style.timeSigs.push_back(fw::my_acc_oGetSectionTimeSignature(s));
    style.events.push_back(sectionEvents(s));
    std::vector<Bytes> records;
    collectCtab(styletest::sectCtab(s), records);
    for (u32 t = 0; t < fw::kStyleTrackCount; ++t) collectCtab(styletest::trkCtab(s, t), records);
    style.ctabs.push_back(records);
  }
  const u32 setup = styletest::hdrL(hdr::lISetupOfs);
  for (u32 c = 0; c < 16; ++c) {
    const Bytes record = styletest::dataAt(setup + 704 + 40 * c, 35);
    style.channels.insert(style.channels.end(), record.begin(), record.end());
  }
  return style;
}

}  // namespace savetest
