#pragma once

// Builders of small style images for the loader tests: chunks, an MThd, MTrk event
// lists with delta times, and the engine-only chunks.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/types.h"
#include "engine/acc/internal/styleWork.h"
#include "engine/acc/styleLoad.h"

namespace styletest {

using Bytes = std::vector<u8>;

inline void append(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) append(out, part);
  return out;
}

inline Bytes text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

inline Bytes be32(u32 v) {
  return {static_cast<u8>(v >> 24), static_cast<u8>(v >> 16), static_cast<u8>(v >> 8),
          static_cast<u8>(v)};
}

inline Bytes varLen(u32 v) {
  Bytes groups;
  do {
    groups.insert(groups.begin(), static_cast<u8>(v & 0x7F));
    v >>= 7;
  } while (v != 0);
  for (size_t i = 0; i + 1 < groups.size(); ++i) groups[i] |= 0x80;
  return groups;
}

inline Bytes chunk(std::string_view id, const Bytes& body) {
  return cat({text(id), be32(static_cast<u32>(body.size())), body});
}

inline Bytes mthd(u16 format = 0, u16 tracks = 1, u16 division = 1920) {
  return chunk(
      "MThd", {static_cast<u8>(format >> 8), static_cast<u8>(format), static_cast<u8>(tracks >> 8),
               static_cast<u8>(tracks), static_cast<u8>(division >> 8), static_cast<u8>(division)});
}

// Events of one MTrk, each with its delta time.
class Track {
 public:
  Track& event(u32 delta, const Bytes& bytes) {
    append(events_, varLen(delta));
    append(events_, bytes);
    return *this;
  }
  Track& meta(u32 delta, u8 type, const Bytes& data) {
    return event(delta, cat({{0xFF, type}, varLen(static_cast<u32>(data.size())), data}));
  }
  Track& marker(u32 delta, std::string_view name) { return meta(delta, 0x06, text(name)); }
  Track& textEvent(u32 delta, std::string_view s) { return meta(delta, 0x01, text(s)); }
  Track& sysex(u32 delta, const Bytes& body) {
    return event(delta, cat({{0xF0}, varLen(static_cast<u32>(body.size()) + 1), body, {0xF7}}));
  }
  Track& timeSig(u32 delta, u8 num, u8 pow) { return meta(delta, 0x58, {num, pow, 24, 8}); }
  Track& end(u32 delta = 0) { return meta(delta, 0x2F, {}); }
  Bytes chunkBytes() const { return chunk("MTrk", events_); }
  const Bytes& events() const { return events_; }

 private:
  Bytes events_;
};

// QLF1 Ctab body of 27 bytes: header fields, one zone, Ngen 0.
inline Bytes ctabBody(u8 track) {
  Bytes body = {track};
  append(body, text("Chord1  "));
  append(body, {11, 0x00, 0x0F, 0xFF, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2});
  append(body, {1, 2, 7, 0, 127, 1, 0});
  return body;
}

// The setup part: format marker QLF<version>, then the first section marker.
inline Track setupTrack(char version = '2') {
  Track t;
  t.marker(0, std::string("QLF") + version);
  return t;
}

// The smallest accepted image: MThd (format 0, one track, division 1920), then QLF2 and
// Main A at delta 0 and the end of track 1920 ticks later.
inline Bytes minimalImage() {
  return cat({mthd(), setupTrack('2').marker(0, "Main A").end(1920).chunkBytes()});
}

// An OTSc container of the given quick-setting tracks, each closed by its end.
inline Bytes otsContainer(std::initializer_list<Track> tracks) {
  Bytes body;
  for (Track track : tracks) append(body, track.end().chunkBytes());
  return chunk("OTSc", body);
}

// Loads an image through the engine's entry (import-SEQ 0, individual meters on).
inline s32 load(const Bytes& image, u8 importSeq = 0, u8 indivTs = 1) {
  return fw::my_acc_oLoadStyle(image.data(), static_cast<u32>(image.size()), importSeq, indivTs, 8);
}

// Prepares a load into the memory load area without input, so that single loader
// steps can be driven by a test.
inline void beginLoad() {
  static fw::StyleLoadInfo info;
  static fw::StyleJobRecord job;
  const fw::StyleArea area = fw::acc_sLoadTempArea();
  info = {0, area.top, area.size, 0, nullptr};
  job = {};
  job.info = &info;
  fw::acc_VStyleLoadInit(job);
}

// Loads an image handed over in blocks that end at the given offsets (the last one
// the image size); returns the index of the first block that did not give 0, or the
// block count when all did.
inline size_t loadInBlocks(const Bytes& image, const std::vector<size_t>& ends) {
  const fw::StyleArea area = fw::acc_sLoadTempArea();
  fw::StyleLoadInfo info{0, area.top, area.size, 0, nullptr};
  fw::StyleJobRecord job;
  job.info = &info;
  if (fw::acc_SLLoadIniStyleFromFD(job) != 0) return 0;
  size_t start = 0;
  for (size_t i = 0; i < ends.size(); ++i) {
    job.tempArea = image.data() + start;
    job.dataSize = static_cast<u32>(ends[i] - start);
    job.moreData = i + 1 < ends.size() ? 1 : 0;
    if (fw::acc_SLLoadStyleFromFD(job) != 0) return i;
    start = ends[i];
  }
  return ends.size();
}

// Header fields of the style just loaded.
inline u32 hdrL(u32 field) {
  return fw::hdrWord(fw::acc_sLoadHeader(), field);
}
inline u8 hdrB(u32 field) {
  return fw::hdrByte(fw::acc_sLoadHeader(), field);
}
inline u32 sectSeq(u32 s) {
  return fw::hdrWord(fw::acc_sLoadHeader(), fw::sectSeqOfsField(s));
}
inline u32 sectCtab(u32 s) {
  return fw::hdrWord(fw::acc_sLoadHeader(), fw::sectCtabOfsField(s));
}
inline u32 trkSeq(u32 s, u32 t) {
  return fw::hdrWord(fw::acc_sLoadHeader(), fw::trkSeqOfsField(s, t));
}
inline u32 trkCtab(u32 s, u32 t) {
  return fw::hdrWord(fw::acc_sLoadHeader(), fw::trkCtabOfsField(s, t));
}
// Bytes of the loaded style data at a header offset.
inline Bytes dataAt(u32 ofs, u32 len) {
  const u8* p = fw::acc_pbLoadHeader() + ofs;
  return Bytes(p, p + len);
}
// The events of the sequence at a header offset (after its 8-byte MTrk header).
inline Bytes sequenceAt(u32 ofs) {
  const Bytes head = dataAt(ofs, 8);
  const u32 len = static_cast<u32>(head[4]) << 24 | head[5] << 16 | head[6] << 8 | head[7];
  return dataAt(ofs + 8, len);
}

}  // namespace styletest
