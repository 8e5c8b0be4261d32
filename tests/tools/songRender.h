#pragma once

// Plays a Standard MIDI File through the synthesizer's front door: every channel
// message at its sample time, rendered in blocks of at most 1024 frames split at
// the events. Shared by the song tests and the render benchmark.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/model/CEvnt.h"
#include "core/model/CSmf.h"
#include "core/model/CTrk.h"
#include "synth/core/wsynIF.h"

namespace synthtest {

// Frames a second of every render.
inline constexpr double kRate = 44100.0;

struct TimedMessage {
  uint64_t frame;
  std::vector<unsigned char> bytes;
};

inline std::vector<unsigned char> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The channel messages of a song up to `seconds`, in time order, with the tempo
// map applied.
inline std::vector<TimedMessage> songMessages(const std::string& path, double rate,
                                              double seconds) {
  CSmf smf;
  std::vector<TimedMessage> out;
  if (failed(smf.load(readFile(path)))) return out;
  struct Raw {
    uint64_t tick;
    size_t order;
    const CEvnt* e;
  };
  std::vector<Raw> all;
  for (const CTrk* trk : smf.getTrkList())
    for (const CEvnt* e : trk->getEvntList()) {
      u64 tick = 0;
      e->getTime(tick);
      all.push_back({tick, all.size(), e});
    }
  std::stable_sort(all.begin(), all.end(),
                   [](const Raw& a, const Raw& b) { return a.tick < b.tick; });
  const double division = std::max<int>(1, smf.getHead().division);
  double tempo = 500000.0, at = 0.0;  // microseconds per quarter, seconds at lastTick
  uint64_t lastTick = 0;
  for (const Raw& r : all) {
    at += (r.tick - lastTick) * tempo / division / 1e6;
    lastTick = r.tick;
    if (at > seconds) break;
    u8 status = 0, ch = 0, meta = 0, p0 = 0, p1 = 0, p2 = 0, p3 = 0;
    r.e->getStatus(status);
    r.e->getCh(ch);
    r.e->getMetaType(meta);
    r.e->getPost(p0, p1, p2, p3);
    if (status == 0xFF && meta == 0x51) {
      unsigned char d[3] = {};
      u64 n = 0;
      if (!failed(r.e->getData(d, 3, n)) && n == 3) tempo = d[0] << 16 | d[1] << 8 | d[2];
      continue;
    }
    const uint8_t kind = status & 0xF0;
    if (kind < 0x80 || kind > 0xE0) continue;
    const unsigned char command = static_cast<unsigned char>(kind | (ch & 0x0F));
    std::vector<unsigned char> bytes{command, p0};
    if (kind != 0xC0 && kind != 0xD0) bytes.push_back(p1);
    out.push_back({static_cast<uint64_t>(at * rate), std::move(bytes)});
  }
  return out;
}

// Renders `frames` frames of the messages into left and right.
inline void renderSong(CWsynIF& synth, const std::vector<TimedMessage>& messages, uint64_t frames,
                       std::vector<float>& left, std::vector<float>& right) {
  left.assign(frames, 0.0f);
  right.assign(frames, 0.0f);
  size_t next = 0;
  for (uint64_t pos = 0; pos < frames;) {
    while (next < messages.size() && messages[next].frame <= pos) {
      synth.ProcessMidiMessage(messages[next].bytes.data(), messages[next].bytes.size());
      ++next;
    }
    uint64_t end = std::min<uint64_t>(frames, pos + 1024);
    if (next < messages.size())
      end = std::min<uint64_t>(end, std::max(pos + 1, messages[next].frame));
    float* out[2] = {left.data() + pos, right.data() + pos};
    synth.Process(out, static_cast<int>(end - pos));
    pos = end;
  }
}

// A 16-bit stereo WAV for listening.
inline void writeWav(const std::string& path, const std::vector<float>& left,
                     const std::vector<float>& right, uint32_t rate) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  const uint32_t dataBytes = static_cast<uint32_t>(left.size() * 4);
  auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  std::fwrite("RIFF", 1, 4, f);
  u32(36 + dataBytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(2);
  u32(rate);
  u32(rate * 4);
  u16(4);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(dataBytes);
  for (size_t i = 0; i < left.size(); ++i)
    for (float s : {left[i], right[i]})
      u16(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
  std::fclose(f);
}

}  // namespace synthtest
